#pragma once
// The physics layer's few authored defaults, in one place. Scenes override them
// per collider or camera; nothing else in the layer writes these numbers.

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/math.h"

namespace engine::physics_defaults {

// Layer masks: one bit per layer 0..31.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;
// Volumes on this layer are seen by reports but not by casts with the default layers
// (dock and conveyor volumes, passengers): a boat looking ahead sees through them.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultQueryLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

// A cast with this distance runs until it leaves everything in the collision world.
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

inline constexpr Vec3 kBoxSize{1.f, 1.f, 1.f};
inline constexpr float kSphereRadius = 0.5f;
inline constexpr float kCapsuleRadius = 0.5f;
inline constexpr float kCapsuleHeight = 2.f;  // end to end, caps included

// Scaled dimensions are kept at least this large: Bullet's convex tests need volume.
inline constexpr float kMinExtent = 1e-3f;

inline constexpr float kCameraFieldOfView = 60.f;  // vertical, degrees
inline constexpr float kCameraNear = 0.3f;
inline constexpr float kCameraFar = 1000.f;
inline constexpr Vec2 kCameraViewport{1920.f, 1080.f};  // pixels
inline constexpr std::string_view kMainCameraTag = "MainCamera";

}  // namespace engine::physics_defaults
