#pragma once
#include "platform/core/Math.h"

namespace Velmora::Platform {

class Object;

// Every scene object's placement inside its parent's rectangle. Positions are in the parent's
// local units; world space is the space of the root objects (a canvas's units).
class RectTransform {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 localScale{1, 1};
    float localRotation = 0; // degrees about the view axis, counter-clockwise

    // The rectangle in this object's own space (its pivot at the origin).
    Rect ComputedRect() const;
    Vector2 Size() const { return ComputedRect().Size(); }

    Vector2 OffsetMin() const { return anchoredPosition - sizeDelta.Scale(pivot); }
    Vector2 OffsetMax() const { return anchoredPosition + sizeDelta.Scale(Vector2{1, 1} - pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Takes another object's placement (anchors, pivot, position, size, scale, rotation).
    void CopyPlacementFrom(const RectTransform& o);
    // At the parent's middle with this size, unscaled and unturned, whatever it was before.
    void CenterInParent(Vector2 size);
    // Stretch to fill the parent with the given insets.
    void FillParent(Vector2 offsetMin = {}, Vector2 offsetMax = {});

    // The pivot's position in the parent's space.
    Vector2 LocalPosition() const;
    Matrix2D LocalMatrix() const;
    Matrix2D WorldMatrix() const;
    Vector2 LocalToWorld(Vector2 local) const { return WorldMatrix().Apply(local); }
    Vector2 WorldToLocal(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }
    Vector2 WorldPosition() const { return LocalToWorld({0, 0}); }
    // Corners of the computed rect in world space: bottom-left, top-left, top-right, bottom-right.
    void WorldCorners(Vector2 out[4]) const;

    Object& Owner() const { return *owner_; }

  private:
    friend class Object;
    explicit RectTransform(Object* owner) : owner_(owner) {}
    Object* owner_;
};

} // namespace Velmora::Platform
