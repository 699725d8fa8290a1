#pragma once

#include "tests/support/socket/LineReader.h"

#include <chrono>
#include <optional>
#include <string>

namespace standintest {

// A bare Unix-domain stream connection, for speaking the protocol wrongly on purpose.
class RawConnection {
 public:
  explicit RawConnection(const std::string& socketPath);
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection();

  // False when the peer has gone.
  bool send(const std::string& bytes);
  // One reply line; nothing when the peer closed the connection or stayed silent.
  std::optional<std::string> readLine(std::chrono::milliseconds wait = std::chrono::seconds(20));
  // True once the peer closes the connection without sending anything more within the wait.
  bool isClosedByPeer(std::chrono::milliseconds wait = std::chrono::seconds(20));
  void close();

 private:
  int fd_ = -1;
  LineReader lines_;
};

}  // namespace standintest
