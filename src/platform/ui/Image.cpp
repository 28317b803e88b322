/*
 * Registers the image component and bounds its fill share.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/Math.h"

namespace qv {

// NaN is caught first, since comparisons with it are false and cannot bound it.
float Image::Clamped(float amount) { return std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }

static const RegisterComponent<Image> registered("Image");

}  // namespace qv
