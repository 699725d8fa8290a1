#pragma once

namespace standin {

class Level;
class ServerLifetime;
class TypeLibrary;

// What every object the server hands out works with: the one level, the count that keeps the
// server running while the object lives, and the descriptions the system dispatches it by.
// All three outlive every object.
struct ServerContext {
  Level& level;
  ServerLifetime& lifetime;
  const TypeLibrary& types;
};

}  // namespace standin
