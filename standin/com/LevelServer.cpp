/*
 * Answers the level's COM calls by working on the Level in the shared context. Sectors and
 * surfaces are handed out as new server objects that get the same context and the numbers asked
 * for. Each method checks its out pointer first and does the rest inside served.
 */
#include "standin/com/LevelServer.h"

#include "standin/Level.h"
#include "standin/com/AutomationObject.h"
#include "standin/com/SectorServer.h"
#include "standin/com/ServerFailure.h"
#include "standin/com/SurfaceServer.h"

#include "JedAutomation.h"

namespace standin {
namespace {

class LevelServer final : public AutomationObject<IJedLevel> {
 public:
  using AutomationObject::AutomationObject;

  HRESULT STDMETHODCALLTYPE GetSector(LONG sector, IJedSector** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The out pointer is already null here, so an exception from makeSectorServer leaves the
    // client no stale pointer.
    return served<IJedLevel>([&] {
      *object = makeSectorServer(context(), sector);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE GetSurface(LONG sector, LONG surface, IJedSurface** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return served<IJedLevel>([&] {
      *object = makeSurfaceServer(context(), sector, surface);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE AddSector(LONG* sector) override {
    if (sector == nullptr) return E_POINTER;
    // The client's variable is written only once addSector has returned.
    return served<IJedLevel>([&] {
      *sector = level().addSector();
      return S_OK;
    });
  }
};

}  // namespace

IJedLevel* makeLevelServer(const ServerContext& context) { return new LevelServer(context); }

}  // namespace standin
