#pragma once

namespace standin {

// Watches a Level, e.g. a view of it. Called after the change, on the thread that made it.
class LevelListener {
 public:
  virtual void levelChanged() = 0;
  // An automation client asked for the map to be drawn again (UpdateMap).
  virtual void redrawRequested() = 0;

 protected:
  ~LevelListener() = default;
};

}  // namespace standin
