#pragma once

// The window as designed, the same for every skin: its caption, place and colours, and each
// control's place, first text and tooltip, in pixels at 96 dots per inch.
namespace forms {

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// The task-bar text and the caption of every message box.
inline constexpr char ApplicationTitle[] = "Kestrow";
inline constexpr char WindowCaption[] = "Kestrow (ver. 1)";
// The window is placed and sized by its outer edges, frame included.
inline constexpr Point OuterPosition{200, 108};
inline constexpr Size OuterSize{182, 180};
inline constexpr Rgb Maroon{128, 0, 0};
inline constexpr Rgb Yellow{255, 255, 0};
inline constexpr char FontFamily[] = "MS Sans Serif";
inline constexpr int FontPointSize = 8;

// The link picture's target and its tooltip.
inline constexpr char MakerAddress[] = "https://varnworks.example/";
inline constexpr char CreateHint[] = "Create Pipe Sectors";
inline constexpr char ModeHint[] = "Click Through Options";
inline constexpr char SurfaceText[] = "SURFACE";
inline constexpr char BendAngleText[] = "BEND ANGLE";
inline constexpr char SectorsText[] = "SECTORS";
inline constexpr char InitialRLText[] = "1";
inline constexpr char InitialBendAngleText[] = "90";
inline constexpr char InitialSectorsText[] = "10";

inline constexpr Rect VarnLinkPicGeometry{5, 117, 90, 30};
inline constexpr Rect CreateButtonGeometry{103, 122, 65, 20};
inline constexpr Rect SurfaceLabelGeometry{5, 12, 58, 13};
inline constexpr Rect SurfacePanelGeometry{103, 8, 65, 22};
inline constexpr Rect RLBoxGeometry{103, 37, 65, 21};
inline constexpr Rect BendAngleBoxGeometry{103, 91, 65, 21};
inline constexpr Rect BendAngleLabelGeometry{5, 95, 80, 13};
inline constexpr Rect SectorLabelGeometry{5, 68, 59, 13};
inline constexpr Rect SectorsBoxGeometry{103, 64, 65, 21};
inline constexpr Rect RLButtonGeometry{5, 37, 90, 20};

}  // namespace forms
