#pragma once
// "UILab": a sample screen of the UI toolkit (buttons, labels, a progress bar, a radial
// timer, panels with soft shadows), reachable with --scene UILab. Play fills the bar and
// adds coins; Shop locks and unlocks the third button.
namespace content {
void RegisterUILab();
}
