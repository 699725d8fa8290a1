' A tour of the level editor's automation object JED.App from VBScript: read the editor and its
' selection, build a sector, select it, and see what a bad call answers.
'   cscript //nologo tour.vbs
Option Explicit

Dim app, level, sector, surface, room, wall, i, vertex, x, y, z
Set app = CreateObject("JED.App")
WScript.Echo "Version " & app.Version & " (" & TypeName(app.Version) & ")"
app.MapMode = 1
WScript.Echo "MapMode " & app.MapMode

' GetCurSF writes the selection into the two variables, which start out Empty.
app.GetCurSF sector, surface
WScript.Echo "Selected: sector " & sector & ", surface " & surface & " (" & TypeName(sector) & ")"

Set level = app.Level
Set room = level.GetSector(sector)
Set wall = level.GetSurface(sector, surface)
For i = 0 To wall.NVertices - 1
  vertex = wall.GetVertex(i)
  room.GetVertex vertex, x, y, z
  WScript.Echo "Corner " & i & ": vertex " & vertex & " at (" & x & ", " & y & ", " & z & ")"
Next
wall.GetNormal x, y, z
WScript.Echo "Normal (" & x & ", " & y & ", " & z & ")"

' A new sector: three vertices and one surface through them.
Dim number, added, face, triangle
number = level.AddSector
Set added = level.GetSector(number)
added.AddVertex 0, 0, 0
added.AddVertex 1.5, 0, 0
added.AddVertex 0, 2.5, 0
face = added.AddSurface
Set triangle = added.GetSurface(face)
For i = 0 To 2
  triangle.InsertVertex i, i
Next
triangle.Update
added.Update
WScript.Echo "Added sector " & number & " with surface " & face & " of " & triangle.NVertices & " vertices"

' Numbers may come as text or as floats: a float is rounded to the nearest integer, a half to
' the even one.
app.SetCurSF CStr(number), 0.5
app.GetCurSF sector, surface
WScript.Echo "Selected: sector " & sector & ", surface " & surface
app.SendKey 0, 65
app.UpdateMap

' What bad calls answer; the editor serves on after each.
On Error Resume Next
app.Frobnicate
Report "An unknown name"
Set room = level.GetSector(99)
Report "A sector that does not exist"
app.SetCurSF "one", 0
Report "Text that is no number"
app.SendKey 0
Report "A missing argument"
On Error GoTo 0

Sub Report(what)
  WScript.Echo what & ": error " & Err.Number & " from " & Err.Source & ": " & Err.Description
  Err.Clear
  WScript.Echo "  and then: Version " & app.Version
End Sub
