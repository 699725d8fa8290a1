/*
 * Answers the COM calls for one sector by passing its number, with the client's arguments, to the
 * Level in the shared context. The object holds no geometry of its own, so each call sees the
 * level as it is then. Surfaces are handed out as further server objects on the same context.
 */
#include "standin/com/SectorServer.h"

#include "standin/Level.h"
#include "standin/com/AutomationObject.h"
#include "standin/com/ServerFailure.h"
#include "standin/com/SurfaceServer.h"
#include "standin/com/WrittenBack.h"

#include "JedAutomation.h"

namespace standin {
namespace {

class SectorServer final : public AutomationObject<IJedSector> {
 public:
  SectorServer(const ServerContext& context, int sector)
      : AutomationObject(context), sector_(sector) {}

  HRESULT STDMETHODCALLTYPE GetVertex(LONG vertex, VARIANT* x, VARIANT* y, VARIANT* z) override {
    return served<IJedSector>([&] {
      // Read before writeBack is called, so an exception from the lookup leaves x, y and z
      // untouched.
      const Vec3 position = level().vertex(sector_, vertex);
      return writeBack({{x, realVariant(position.x)},
                        {y, realVariant(position.y)},
                        {z, realVariant(position.z)}});
    });
  }

  HRESULT STDMETHODCALLTYPE AddVertex(double x, double y, double z) override {
    return served<IJedSector>([&] {
      level().addVertex(sector_, {x, y, z});
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE AddSurface(LONG* surface) override {
    // Checked before served, so a null pointer is refused without adding a surface.
    if (surface == nullptr) return E_POINTER;
    return served<IJedSector>([&] {
      *surface = level().addSurface(sector_);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE GetSurface(LONG surface, IJedSurface** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return served<IJedSector>([&] {
      *object = makeSurfaceServer(context(), sector_, surface);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Update() override {
    return served<IJedSector>([&] {
      level().updateSector(sector_);
      return S_OK;
    });
  }

 private:
  // A number and not a reference to the sector, so it is looked up anew in each call.
  const int sector_;
};

}  // namespace

IJedSector* makeSectorServer(const ServerContext& context, int sector) {
  // The result is not used: the lookup comes first so that, if it throws for this number, no
  // server object is made.
  context.level.sector(sector);
  return new SectorServer(context, sector);
}

}  // namespace standin
