#include "standin/view/RenderThread.h"

#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

namespace standin {
namespace {

// A run streaming in changes the level every few tens of microseconds; this long without a
// change, it has ended.
constexpr std::chrono::milliseconds QuietTime{150};
// When the CPUs are shared out, drawing gives way to serving calls and to the window's events.
constexpr int DrawingNiceness = 10;

}  // namespace

RenderThread::RenderThread(std::function<void()> frameReady)
    : frameReady_(std::move(frameReady)), thread_(&RenderThread::draw, this) {}

RenderThread::~RenderThread() {
  {
    const std::lock_guard lock(mutex_);
    isStopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void RenderThread::request(const ViewCamera& camera, SceneUpdate update) {
  {
    const std::lock_guard lock(mutex_);
    if (pending_) {
      pending_->camera = camera;
      pending_->update.merge(std::move(update));
    } else {
      pending_ = Request{camera, std::move(update)};
    }
  }
  wake_.notify_one();
}

QImage RenderThread::frame() const {
  const std::lock_guard lock(mutex_);
  return frame_;
}

void RenderThread::draw() {
  // Failing that, it draws at the program's own priority.
  [[maybe_unused]] const int niced =
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), DrawingNiceness);
  std::unique_lock lock(mutex_);
  while (true) {
    const auto isWanted = [this] { return isStopping_ || pending_.has_value(); };
    if (renderer_.isUnsettled()) {
      if (!wake_.wait_for(lock, QuietTime, isWanted)) {
        lock.unlock();
        publish(renderer_.settle());
        lock.lock();
        continue;
      }
    } else {
      wake_.wait(lock, isWanted);
    }
    if (isStopping_) return;
    Request request = std::move(*pending_);
    pending_.reset();
    lock.unlock();
    publish(renderer_.render(request.camera, std::move(request.update)));
    lock.lock();
  }
}

void RenderThread::publish(QImage frame) {
  {
    const std::lock_guard lock(mutex_);
    frame_ = std::move(frame);
  }
  frameReady_();
}

}  // namespace standin
