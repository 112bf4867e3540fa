// Easing curves, from tweeny's bundled set.
#include "platform/tween/ease.h"

#include <tweeny/easing.h>

namespace engine {

namespace {

// Turns linear progress into eased progress with tweeny's curves. Evaluate settles both ends
// itself and passes the values between them to Curve, which picks a tweeny easing for Run to
// evaluate from 0 to 1.
template <class Curve>
float Run(const Curve& curve, float t) {
    return curve.run(t, 0.0f, 1.0f);
}

float Curve(Ease ease, float t) {
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return Run(E::sinusoidalIn, t);
        case Ease::OutSine: return Run(E::sinusoidalOut, t);
        case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
        case Ease::InQuad: return Run(E::quadraticIn, t);
        case Ease::OutQuad: return Run(E::quadraticOut, t);
        case Ease::InOutQuad: return Run(E::quadraticInOut, t);
        case Ease::InCubic: return Run(E::cubicIn, t);
        case Ease::OutCubic: return Run(E::cubicOut, t);
        case Ease::InOutCubic: return Run(E::cubicInOut, t);
        case Ease::InQuart: return Run(E::quarticIn, t);
        case Ease::OutQuart: return Run(E::quarticOut, t);
        case Ease::InOutQuart: return Run(E::quarticInOut, t);
        case Ease::InBack: return Run(E::backIn, t);
        case Ease::OutBack: return Run(E::backOut, t);
        case Ease::InOutBack: return Run(E::backInOut, t);
    }
    // Reached only by a value that matches no enumerator, such as an integer cast to Ease; it
    // eases linearly.
    return t;
}

}  // namespace

// The negated comparison also sends NaN to 0; -0.5 gives 0 and 1.5 gives 1.
float Evaluate(Ease ease, float t) {
    // The ends are exact, so a finished tween lands on its end value and nothing else.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(ease, t);
}

}  // namespace engine
