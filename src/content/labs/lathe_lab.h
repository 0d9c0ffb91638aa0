#pragma once
// "LatheLab": a workpiece on the lathe with its turned mesh and flat silhouette, one
// chisel with the drag input, clearing markers and a fail outline. Drag the chisel with
// the mouse (or a finger) in the window; tests drive it with injected touches. For the
// first seconds a short demo pass carves by itself so a screenshot shows a cut.
namespace content {
void RegisterLatheLab();
}
