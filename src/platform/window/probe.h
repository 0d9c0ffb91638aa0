#pragma once
// Questions a test harness outside the process asks of the running game (the browser
// test drives the page and asks through the page's Module.ccall); answers are one JSON
// object. A reader of what is on screen and in the store, never a way to change either.
//   "node NAME[/CHILD...]"  {"found": bool, "rect": [x, y, w, h], "screen": [w, h]}
//                           an active node found by name anywhere, then by child path;
//                           rect in drawable pixels from the bottom left, for UI nodes
//   "pref KEY"              {"int": n} or {"int": null} when the key is not stored
//   "frame"                 {"frame": n, "scene": "name"}
#include <string>
#include <string_view>

namespace platform {

std::string Probe(std::string_view query);

}  // namespace platform
