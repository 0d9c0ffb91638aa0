#pragma once
// "ScreensLab": the play scene's interface on a plain backdrop, for trying the screens by
// hand and for screenshots. "ScreensLab" and "ScreensLab.Hud" show the HUD as at the
// start of a level; "ScreensLab.Result", ".Fail", ".Settings" and ".Toast" open that
// screen on the first frame; "ScreensLab.Debug" shows the HUD's test buttons (coins,
// toast, vibration).
namespace content {

void RegisterScreensLab();

}  // namespace content
