/*
 * Collects messages and errors in one list, so that a test can check their text, kind and order
 * together. Equality compares both fields, and the stream operator gives a failed comparison
 * readable output.
 */
#pragma once

#include "form/MessageSink.h"

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

enum class MessageKind { Message, Error };

struct ShownMessage {
  MessageKind kind = MessageKind::Message;
  std::string text;

  bool operator==(const ShownMessage&) const = default;
  // An error with the text No level prints as: error "No level".
  friend std::ostream& operator<<(std::ostream& out, const ShownMessage& shown) {
    return out << (shown.kind == MessageKind::Message ? "message " : "error ") << '"'
               << shown.text << '"';
  }
};

// Records what the window would have shown, in order, instead of opening modal boxes.
class RecordingMessages : public forms::MessageSink {
 public:
  void showMessage(const std::string& text) override {
    shown.push_back({MessageKind::Message, text});
  }
  void showError(const std::string& text) override { shown.push_back({MessageKind::Error, text}); }

  // Public, so that tests can compare it whole or empty it between steps.
  std::vector<ShownMessage> shown;
};

}  // namespace testsupport
