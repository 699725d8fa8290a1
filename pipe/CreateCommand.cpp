#include "pipe/CreateCommand.h"

#include "host/HostArgument.h"
#include "host/ToolState.h"
#include "host/VariantConversion.h"
#include "pipe/BendMode.h"
#include "pipe/IntegerReader.h"
#include "pipe/PipeWindow.h"
#include "pipe/RealNumberReader.h"
#include "pipe/SectorAssembly.h"
#include "platform/DecimalSymbol.h"

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace pipes {
namespace {

using host::byRef;
using host::CallKind;

constexpr std::string_view NotVerticalMessage = "SURFACE MUST BE PERPENDICULAR TO X-Y PLANE";
constexpr std::string_view TooManyVerticesMessage = "INVALID SURFACE - MORE THAN 24 VERTICES";
constexpr std::string_view NoVerticesMessage = "INVALID SURFACE - NO VERTICES";
constexpr std::string_view InvalidValuePrefix = "INVALID ";
constexpr std::string_view InvalidValueSuffix = " NUMBER";
constexpr std::string_view ZeroValuePrefix = "CANNOT HAVE A ZERO ";
constexpr std::string_view InvalidSectorsMessage = "INVALID SECTORS NUMBER";
constexpr std::string_view ZeroSectorsMessage = "INVALID NUMBER OF SECTORS";
constexpr std::string_view InvalidBendAngleMessage = "INVALID BEND ANGLE NUMBER";

constexpr long double MinSurfaceVertices = 1;

// What a refused click shows, and the box that takes the focus afterwards, if any.
struct Refusal {
  std::string message;
  std::optional<EditBox> focus;
};

using Check = std::optional<Refusal>;

Refusal refuse(std::string_view message, std::optional<EditBox> focus = std::nullopt) {
  return {std::string(message), focus};
}

// NaN is not below the tolerance, so it is refused with the tilted surfaces.
bool isVertical(double normalZ) { return std::fabs(normalZ) < VerticalTolerance; }

Check checkSurface(host::ToolState& state, bool isRadiusMode) {
  state.CurSurface.call("GetNormal", CallKind::Method,
                        {byRef(state.NormalX), byRef(state.NormalY), byRef(state.NormalZ)});
  if (isRadiusMode && !isVertical(state.NormalZ)) return refuse(NotVerticalMessage);
  // A get, so that a host serving the count as a property answers too.
  const platform::Variant count = state.CurSurface.call("NVertices", CallKind::Get);
  if (host::compareNumber(count, host::MaxSurfaceVertices) == std::partial_ordering::greater) {
    return refuse(TooManyVerticesMessage);
  }
  // An outline without vertices has nothing to extrude; refused before anything is built.
  if (host::compareNumber(count, MinSurfaceVertices) == std::partial_ordering::less) {
    return refuse(NoVerticesMessage);
  }
  return std::nullopt;
}

std::optional<double> readRealBox(const PipeWindow& window, EditBox box) {
  return readRealNumber(window.boxText(box), platform::decimalSymbol());
}

// -0.0 equals zero, so it draws the zero message too.
Check acceptValue(const PipeWindow& window, host::ToolState& state, const std::string& mode) {
  const std::optional<double> value = readRealBox(window, EditBox::RLBox);
  if (!value) {
    return refuse(std::string(InvalidValuePrefix) + mode + std::string(InvalidValueSuffix),
                  EditBox::RLBox);
  }
  state.RLValue = *value;
  if (state.RLValue == 0.0) return refuse(std::string(ZeroValuePrefix) + mode, EditBox::RLBox);
  state.RLValue = std::fabs(state.RLValue);
  return std::nullopt;
}

// The most negative count ('$80000000') has no positive counterpart, so it is refused like zero
// and stays in SectorCount as read.
bool isUnusableCount(std::int32_t count) {
  return count == 0 || count == std::numeric_limits<std::int32_t>::min();
}

Check acceptSectorCount(const PipeWindow& window, host::ToolState& state) {
  const std::optional<std::int32_t> count = readInteger(window.boxText(EditBox::SectorsBox));
  if (!count) return refuse(InvalidSectorsMessage, EditBox::SectorsBox);
  state.SectorCount = *count;
  if (isUnusableCount(state.SectorCount)) return refuse(ZeroSectorsMessage, EditBox::SectorsBox);
  if (state.SectorCount < 0) state.SectorCount = -state.SectorCount;
  return std::nullopt;
}

// Any angle is taken as typed: its sign picks the bend's direction.
Check acceptBendAngle(const PipeWindow& window, host::ToolState& state) {
  const std::optional<double> angle = readRealBox(window, EditBox::BendAngleBox);
  if (!angle) return refuse(InvalidBendAngleMessage, EditBox::BendAngleBox);
  state.BendAngle = *angle;
  return std::nullopt;
}

Check firstRefusal(const PipeWindow& window, host::ToolState& state) {
  const std::string mode = window.modeCaption();
  const bool isRadiusMode = bendModeOf(mode) == BendMode::Radius;
  if (Check refusal = checkSurface(state, isRadiusMode)) return refusal;
  if (Check refusal = acceptValue(window, state, mode)) return refusal;
  if (Check refusal = acceptSectorCount(window, state)) return refusal;
  if (!isRadiusMode) return std::nullopt;
  return acceptBendAngle(window, state);
}

// The focus moves only once the user has closed the message.
void report(PipeWindow& window, const Refusal& refusal) {
  window.showMessage(refusal.message);
  if (refusal.focus) window.focusBox(*refusal.focus);
}

void runCreateSteps(PipeWindow& window, host::ToolState& state) {
  if (Check refusal = firstRefusal(window, state)) {
    report(window, *refusal);
    return;
  }
  CreateSectors(window, state);
}

void runDoneSteps(PipeWindow& window) {
  window.updateSurfaceSelections();
  window.setCreateCaption(std::string(CreateCaption));
}

}  // namespace

void CreateButtonClick(PipeWindow& window, host::ToolState& state) {
  const std::string caption = window.createCaption();
  if (caption == CreateCaption) {
    runCreateSteps(window, state);
    return;
  }
  if (caption == DoneCaption) runDoneSteps(window);
}

}  // namespace pipes
