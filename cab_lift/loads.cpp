// Centre of gravity of man and platform, and the piston force and pressure
// that hold them, for the new pose.
#include "cab_lift/loads.h"

#include <cmath>
#include <numbers>

#include "cab_lift/geometry.h"
#include "cab_lift/state.h"

namespace cab_lift {

namespace {

// e^13, the value of std::exp(13) written out so that it is a compile-time
// constant. The pressure in bar is the force in newtons times pi * 1225
// over it: the device's own conversion, about 115 N to the bar.
constexpr double e_to_the_13 = 442413.3920089205;

constexpr double gravity = 9.81;  // m/s^2

}  // namespace

void compute_loads() {
    double* x = state.point_x[new_pose_set];
    double* y = state.point_y[new_pose_set];
    const int32_t man = state.man_mass;
    const int32_t platform = state.platform_mass;
    const int32_t total = man + platform;

    // With nothing on the lift there is no centre of gravity to divide out:
    // the marker rests on the platform's lower left corner and nothing loads
    // the piston.
    if (total == 0) {
        x[99] = x[86];
        y[99] = y[86];
        state.piston_force = 0;
        state.piston_pressure = 0;
        return;
    }

    // Measured from point 86: the platform's weight acts half its top length
    // and half its right-hand height from it, the man's 60 + man_position to
    // the right and 60 above the platform's right-hand height.
    x[99] = ((x[84] - x[85]) * platform / 2 + man * (60 + state.man_position)) / total + x[86];
    y[99] = ((y[84] - y[83]) * platform / 2 + ((y[84] + 60) - y[83]) * man) / total + y[86];

    // Balance of moments about the lever pivot 12; B is the angle at the rod
    // end between the piston and the lever arm of 315.
    const double length = state.piston_stroke + 655;
    const double b = triangle_angle(938, length, 315);
    state.piston_force = total * gravity * (x[99] - x[12]) / (315 * std::sin(b));
    state.piston_pressure = std::numbers::pi * 1225 * state.piston_force / e_to_the_13;
}

}  // namespace cab_lift
