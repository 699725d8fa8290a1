/*
 * Serves one surface to COM clients by keeping only its sector and surface numbers and asking the
 * level afresh on every call, so edits made through other objects show at once. The methods do
 * their work inside served, which turns a LevelError into a failure code with an error object for
 * IJedSurface.
 */
#include "standin/com/SurfaceServer.h"

#include "standin/Level.h"
#include "standin/com/AutomationObject.h"
#include "standin/com/ServerFailure.h"
#include "standin/com/WrittenBack.h"

#include "JedAutomation.h"

namespace standin {
namespace {

class SurfaceServer final : public AutomationObject<IJedSurface> {
 public:
  SurfaceServer(const ServerContext& context, int sector, int surface)
      : AutomationObject(context), sector_(sector), surface_(surface) {}

  HRESULT STDMETHODCALLTYPE GetNormal(VARIANT* x, VARIANT* y, VARIANT* z) override {
    return served<IJedSurface>([&] {
      const Vec3 normal = level().surface(sector_, surface_).normal;
      // The three go in one call so that the client gets the whole normal or, when one argument
      // cannot take its value, none of it.
      return writeBack(
          {{x, realVariant(normal.x)}, {y, realVariant(normal.y)}, {z, realVariant(normal.z)}});
    });
  }

  HRESULT STDMETHODCALLTYPE get_NVertices(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    return served<IJedSurface>([&] {
      *count = static_cast<LONG>(level().surface(sector_, surface_).vertices.size());
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE GetVertex(LONG position, LONG* vertex) override {
    // Null is refused before the level is asked; when the level throws, *vertex keeps its old
    // value.
    if (vertex == nullptr) return E_POINTER;
    return served<IJedSurface>([&] {
      *vertex = level().surfaceVertex(sector_, surface_, position);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE InsertVertex(LONG position, LONG vertex) override {
    return served<IJedSurface>([&] {
      level().insertVertex(sector_, surface_, position, vertex);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Update() override {
    return served<IJedSurface>([&] {
      level().updateSurface(sector_, surface_);
      return S_OK;
    });
  }

 private:
  const int sector_;
  const int surface_;
};

}  // namespace

IJedSurface* makeSurfaceServer(const ServerContext& context, int sector, int surface) {
  // Called only for its exception: wrong numbers are refused here, before an object exists to hand
  // out.
  context.level.surface(sector, surface);
  return new SurfaceServer(context, sector, surface);
}

}  // namespace standin
