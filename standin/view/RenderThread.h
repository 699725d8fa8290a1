#pragma once

#include "standin/view/LevelRenderer.h"

#include <QImage>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace standin {

// Draws the view's frames on a thread of its own, so that neither the window's events nor the
// calls served wait for a drawing. Requests that come while it draws are merged into one.
// Once the level has been quiet for a while, it draws the sectors that were drawn on top of
// each other again in depth order.
class RenderThread {
 public:
  // `frameReady` is called on the drawing thread whenever a new frame can be taken.
  explicit RenderThread(std::function<void()> frameReady);
  RenderThread(const RenderThread&) = delete;
  RenderThread& operator=(const RenderThread&) = delete;
  // Waits for the drawing under way.
  ~RenderThread();

  void request(const ViewCamera& camera, SceneUpdate update);
  // The last frame drawn; a null image before the first.
  QImage frame() const;

 private:
  struct Request {
    ViewCamera camera;
    SceneUpdate update;
  };

  void draw();
  void publish(QImage frame);

  std::function<void()> frameReady_;
  LevelRenderer renderer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Request> pending_;
  bool isStopping_ = false;
  QImage frame_;
  std::thread thread_;
};

}  // namespace standin
