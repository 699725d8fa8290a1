// A tour of the level editor's automation object JED.App from JScript: read the editor, build a
// sector, select it, and see what a bad call answers.
//   cscript //nologo tour.js
// JScript passes every argument by value, so the operations that write their results into
// their arguments (GetCurSF, a sector's GetVertex, a surface's GetNormal) run but leave the
// script's variables as they were; everything else reads as in VBScript.
var app = new ActiveXObject("JED.App");
WScript.Echo("Version " + app.Version + " (" + typeof app.Version + ")");
app.MapMode = 1;
WScript.Echo("MapMode " + app.MapMode);

var sector, surface;
app.GetCurSF(sector, surface);
WScript.Echo("Selected: sector " + sector + ", surface " + surface);

// The sample room's east wall, which the editor selects at start.
var level = app.Level;
var wall = level.GetSurface(0, 3);
var corners = [];
for (var i = 0; i < wall.NVertices; i++) corners.push(wall.GetVertex(i));
WScript.Echo("Corners: vertices " + corners.join(", "));
var x, y, z;
wall.GetNormal(x, y, z);
WScript.Echo("Normal (" + x + ", " + y + ", " + z + ")");

// A new sector: three vertices and one surface through them.
var number = level.AddSector();
var added = level.GetSector(number);
added.AddVertex(0, 0, 0);
added.AddVertex(1.5, 0, 0);
added.AddVertex(0, 2.5, 0);
var face = added.AddSurface();
var triangle = added.GetSurface(face);
for (var i = 0; i < 3; i++) triangle.InsertVertex(i, i);
triangle.Update();
added.Update();
WScript.Echo("Added sector " + number + " with surface " + face + " of " + triangle.NVertices + " vertices");

// Numbers may come as text or as floats: a float is rounded to the nearest integer, a half to
// the even one.
app.SetCurSF(String(number), 0.5);
app.SendKey(0, 65);
app.UpdateMap();

// What bad calls answer; the editor serves on after each.
function report(what, call) {
  try {
    call();
    WScript.Echo(what + ": no error");
  } catch (e) {
    var code = (e.number < 0 ? e.number + 0x100000000 : e.number).toString(16);
    WScript.Echo(what + ": error 0x" + code + ": " + e.description);
  }
  WScript.Echo("  and then: Version " + app.Version);
}
report("An unknown name", function () { app.Frobnicate(); });
report("A sector that does not exist", function () { level.GetSector(99); });
report("Text that is no number", function () { app.SetCurSF("one", 0); });
report("A missing argument", function () { app.SendKey(0); });
