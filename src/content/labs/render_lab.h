#pragma once
// "RenderLab": a lit test scene for the renderer (low-poly pastel objects, a light, a
// line and particles), reachable with --scene RenderLab.
namespace content {
void RegisterRenderLab();
}
