/*
 * Times the separate COM requests behind a host call against a JED.App server in another process.
 * measureComOperations creates the object, measureOn looks up both member ids and then times one
 * kind of request after another, and the object is released whether or not that throws. The
 * objects obtained by one timed loop are what the next one releases, so those two must keep their
 * order.
 */
#include "bench/windows/ComOperationCosts.h"

#include <windows.h>

#include "platform/com/ComCheck.h"

#include <objbase.h>
#include <oleauto.h>

#include <chrono>
#include <vector>

namespace benchsupport {
namespace {

using Clock = std::chrono::steady_clock;

// A property that hands out no object, and one that hands out a new object each time.
constexpr wchar_t PlainMember[] = L"MapMode";
constexpr wchar_t ObjectMember[] = L"Level";
constexpr WORD GetFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;


// The mean covers the whole loop, its own overhead included: 1000 operations in 50 ms give 50. The
// count must be positive, since it is the divisor.
template <class Operation>
double microsecondsEach(int count, Operation operation) {
  const Clock::time_point start = Clock::now();
  for (int index = 0; index < count; ++index) operation(index);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

DISPID memberIdOf(IDispatch& object, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  platform::checkResult(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), "GetIDsOfNames");
  return id;
}

// Initialises result without clearing it first, so a variant that still held an object would lose
// track of that reference. Pass one that owns nothing.
void get(IDispatch& object, DISPID member, VARIANT& result) {
  DISPPARAMS none{};
  ::VariantInit(&result);
  platform::checkResult(object.Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, GetFlags, &none, &result, nullptr,
                      nullptr),
        "Invoke");
}

ComOperationCosts measureOn(IDispatch& app, int count) {
  const DISPID plain = memberIdOf(app, PlainMember);
  const DISPID object = memberIdOf(app, ObjectMember);
  ComOperationCosts costs;
  costs.memberId = microsecondsEach(count, [&](int) { memberIdOf(app, PlainMember); });
  // The client holds each type information it was given, as this does, so that asking again
  // makes no new proxy for it.
  ITypeInfo* held = nullptr;
  platform::checkResult(app.GetTypeInfo(0, LOCALE_USER_DEFAULT, &held), "GetTypeInfo");
  costs.typeInfo = microsecondsEach(count, [&](int) {
    ITypeInfo* info = nullptr;
    platform::checkResult(app.GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), "GetTypeInfo");
    info->Release();
  });
  held->Release();
  VARIANT result;
  costs.plainInvoke = microsecondsEach(count, [&](int) {
    get(app, plain, result);
    ::VariantClear(&result);
  });
  // The slots start zeroed, which is VT_EMPTY, and keep each object alive so that making and
  // releasing are timed apart. The vector does not clear its variants; the release loop below
  // does.
  std::vector<VARIANT> objects(static_cast<std::size_t>(count));
  costs.objectInvoke = microsecondsEach(
      count, [&](int index) { get(app, object, objects[static_cast<std::size_t>(index)]); });
  costs.objectRelease = microsecondsEach(
      count, [&](int index) { ::VariantClear(&objects[static_cast<std::size_t>(index)]); });
  return costs;
}

}  // namespace

ComOperationCosts measureComOperations(int count) {
  CLSID classId{};
  platform::checkResult(::CLSIDFromProgID(L"JED.App", &classId), "CLSIDFromProgID");
  IDispatch* app = nullptr;
  platform::checkResult(::CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                           reinterpret_cast<void**>(&app)),
        "CoCreateInstance");
  try {
    const ComOperationCosts costs = measureOn(*app, count);
    app->Release();
    return costs;
  } catch (...) {
    app->Release();
    throw;
  }
}

}  // namespace benchsupport
