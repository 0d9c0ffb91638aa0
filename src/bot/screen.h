#pragma once
// What the autoplay bot may know: what the screen shows. Active nodes by name, UI
// rectangles, label texts, bar fills, whether a control can be pressed, visible meshes,
// and world points projected through a camera. Nothing here calls into the game.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/node.h"

namespace platform {
class Camera;
}

namespace bot {

using platform::Node;
using platform::Vec2;
using platform::Vec3;

// The first active node of that name (or path "A/B") in the scene, depth first.
Node* Find(std::string_view name);
// The first active node of that name (or path) below root.
Node* FindUnder(const Node* root, std::string_view name);
// Every active node of that name below root (or in the whole scene when root is null).
std::vector<Node*> FindAll(const Node* root, std::string_view name);
// The first active node whose name starts with prefix.
Node* FindStartingWith(std::string_view prefix);
bool Visible(const Node* n);
// Visible, with a rectangle on screen, and (when it is a button) interactable.
bool Pressable(const Node* n);
// The centre of a UI node's rectangle on screen (pixels, origin bottom left).
std::optional<Vec2> Centre(const Node* n);
// The text of the first visible label in the node or below it; empty when none.
std::string Label(const Node* n);
// The colour of that label (white when there is none).
platform::Color LabelColour(const Node* n);
// The first whole number a label shows ("DAY 3" -> 3).
std::optional<int> NumberIn(const std::string& text);
// The fill of the node's image (0 when it has none).
float Fill(const Node* n);
// A world point on screen through the camera (pixels, origin bottom left).
Vec2 OnScreen(const platform::Camera& camera, const Vec3& world);
// The camera on a node of that name, or the main camera.
platform::Camera* CameraOn(std::string_view nodeName);
// The world positions of the vertices of every visible mesh at or below the node.
std::vector<Vec3> MeshPoints(const Node* n);
// Axis-aligned world bounds of the visible meshes at or below the node.
bool MeshBounds(const Node* n, Vec3& lo, Vec3& hi);

}  // namespace bot
