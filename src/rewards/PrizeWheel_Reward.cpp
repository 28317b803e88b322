/*
 * Turns a slice's start angle and size into the local placement of the slice, its separator and
 * its content, all measured from the side the selector is on.
 */
#include "rewards/PrizeWheel_Reward.h"

#include "platform/ui/Image.h"
#include "rewards/PrizeWheel.h"

static const qv::RegisterComponent<PrizeWheel_Reward> registered("PrizeWheel_Reward");
// A slice's background is a radial fill that `_OnBackgroundSetFillAmount` sizes.
static const RegisterEventHandler<qv::Image, &qv::Image::SetFillAmount, float> fillHandler("SetFillAmount");

void PrizeWheel_Reward::Fields(qv::FieldList<PrizeWheel_Reward, qv::Component>& f) {
  RewardFields(f);
  f.Add("_Content", &PrizeWheel_Reward::_Content)
      .Add("_RotateContent", &PrizeWheel_Reward::_RotateContent)
      .Add("_Separator", &PrizeWheel_Reward::_Separator)
      .Add("_OnBackgroundSetFillAmount", &PrizeWheel_Reward::_OnBackgroundSetFillAmount);
}

void PrizeWheel_Reward::ApplyLayout(float angle, float size, const PrizeWheel& wheel) {
  const float d = static_cast<int>(wheel._SelectorDirection) * 90.0f;
  const float rotation = -angle - d;
  // The slice is pushed out along its middle, not its starting edge: start 60, size 60 and a
  // selector on the right give rotation -150 and a push towards -180.
  const qv::Vector3 position = qv::RotateZ({0, wheel._Elements_Offset, 0}, rotation - size * 0.5f);
  transform()->SetLocalRotation(rotation);
  transform()->SetLocalPosition(position);
  _OnBackgroundSetFillAmount.Invoke(*this, size / 360);
  if (_Separator) {
    _Separator->transform()->SetLocalRotation(rotation);
    _Separator->transform()->SetLocalPosition(position);
  }
  if (qv::GameObject* content = _Content.get()) {
    // The distance is read back from the current position, so running the layout again does not
    // move the content in or out.
    const float distance = qv::Vector2(content->transform()->localPosition()).magnitude();
    content->transform()->SetLocalPosition(qv::RotateZ({0, distance, 0}, -size * 0.5f));
    // For content parented to the slice, angle + d cancels the slice's own rotation.
    content->transform()->SetLocalRotation(_RotateContent ? d - size * 0.5f : angle + d);
  }
}

void PrizeWheel_Reward::SpinningUpdate() {
  if (!_RotateContent && _Content) _Content->transform()->SetRotation(0);
}
