#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;
using engine::EaseValue;

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Reference values worked out by hand from the textbook definitions, at points that
// tell the curves apart: quarter, half and three-quarter time, and the joints of the
// piecewise ones (the cubic's middle, the bounce's landings).
constexpr float kBounceFirstLanding = 1.f / 2.75f;
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::Linear, 0.7f, 0.7f},
    // 1 - (1 - t)^2
    {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.75f, 0.9375f},
    // 4 t^3 below one half, 1 - (2 - 2t)^3 / 2 above
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.5f, 0.5f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InOutCubic, 0.9f, 0.996f},
    // 1 + 2.70158 (t - 1)^3 + 1.70158 (t - 1)^2: above 1 from t = 1 / 2.70158 on
    {Ease::OutBack, 0.25f, 0.8174097f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::OutBack, 0.75f, 1.0641366f},
    // 7.5625 t^2 up to 1 / 2.75, then parabolas topped at 0.75, 0.9375, 0.984375
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, kBounceFirstLanding, 1.f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.8f, 0.94f},
    {Ease::OutBounce, 0.95f, 0.9845313f},
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchTheStandardCurve) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f)
      << engine::EaseName(c.ease) << " at " << c.t;
}

INSTANTIATE_TEST_SUITE_P(Samples, EaseValues, ::testing::ValuesIn(kEaseCases));

class EaseEnds : public ::testing::TestWithParam<Ease> {};

TEST_P(EaseEnds, StartAtZeroEndAtOneAndHoldOutsideTheRange) {
  const Ease ease = GetParam();
  EXPECT_EQ(EaseValue(ease, 0.f), 0.f);
  EXPECT_EQ(EaseValue(ease, 1.f), 1.f);
  EXPECT_EQ(EaseValue(ease, -0.5f), 0.f);
  EXPECT_EQ(EaseValue(ease, 1.5f), 1.f);
  // Continuous: no jump anywhere on a fine grid (the bounce's joints included).
  float previous = EaseValue(ease, 0.f);
  for (int i = 1; i <= 1000; ++i) {
    const float v = EaseValue(ease, static_cast<float>(i) / 1000.f);
    EXPECT_LT(std::abs(v - previous), 0.02f) << engine::EaseName(ease) << " at " << i;
    previous = v;
  }
}

INSTANTIATE_TEST_SUITE_P(AllEases, EaseEnds,
                         ::testing::Values(Ease::Linear, Ease::OutQuad, Ease::InOutCubic,
                                           Ease::OutBack, Ease::OutBounce),
                         [](const auto& info) {
                           return std::string(engine::EaseName(info.param));
                         });

}  // namespace
