#pragma once
// Small builders for the panels: a rectangle placed by one anchor (its pivot
// there or its own) and a line of text in such a rectangle.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace content::panel {

/// A rectangle placed by one anchor, with its own pivot.
inline platform::GameObject& Rect(platform::World& world, platform::GameObject& parent, const std::string& name,
                                  platform::Vector2 anchor, platform::Vector2 pivot, platform::Vector2 position,
                                  platform::Vector2 size) {
  platform::GameObject& o = world.CreateObject(name, &parent);
  platform::UiRect& rect = o.AddComponent<platform::UiRect>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.pivot = pivot;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return o;
}

/// A rectangle whose pivot is its anchor.
inline platform::GameObject& Rect(platform::World& world, platform::GameObject& parent, const std::string& name,
                                  platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size) {
  return Rect(world, parent, name, anchor, anchor, position, size);
}

inline platform::Text& Line(platform::World& world, platform::GameObject& parent, const std::string& name,
                            platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size, float fontSize,
                            platform::Color color, platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter) {
  platform::GameObject& o = Rect(world, parent, name, anchor, position, size);
  platform::Text& text = o.AddComponent<platform::Text>();
  text.fontSize = fontSize;
  text.color = color;
  text.alignment = alignment;
  return text;
}

}  // namespace content::panel
