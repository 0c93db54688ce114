// The backhoe excavator: boom, stick and bucket driven by three hydraulic
// cylinders, on a body standing on tracks or on tyres. The keys lengthen and
// shorten the cylinders; the part editor moves, recolours, rescales and
// restyles each of the eight parts on its own.
//
// The program's whole state, with its start values, is in backhoe/state.h.
#pragma once

#include <cstdint>

namespace backhoe {

// Runs the program from its start state to its end, InitGraph to CloseGraph.
void run();

// The eight parts, numbered as the keys 1 to 8 select them.
enum Part {
    BOOM_CYLINDER = 1, BOOM, STICK_CYLINDER, STICK,
    BUCKET_CYLINDER, BUCKET_LINKAGE, BUCKET, BODY
};

// Background of the machine's picture and of the editor's help: the named
// colour light blue.
int background_color();

// --- Start-up and command loop (backhoe.cpp) --------------------------------

void reset_excavator();
void command_loop();
// Builds a frame on the hidden page and shows it.
void redraw_frame(bool with_geometry);
// The stroke keys p o l k m n: changes the stroke and sets its chain's flag.
// Returns false for any other key.
bool change_stroke(uint8_t key);

// --- Geometry (geometry.cpp) ------------------------------------------------

// Recomputes the points of every block whose flag is set; changes no flag.
void compute_geometry();
// Radians in [0, pi].
double arc_cos(double x);
// The angle between sides b and c, opposite side a.
double triangle_angle(double a, double b, double c);
// Direction from point i to point j, radians in [0, 2 pi); 0 when they coincide.
double direction_angle(int i, int j);

// --- Parts and editor (parts.cpp, editor.cpp) -------------------------------

// The drawing is stretched horizontally by this factor, each part's x offset
// with it; y and circle radii are not stretched.
constexpr double horizontal_stretch = 1.2;

void apply_part_style(int part);
void draw_link(int i, int j);
void draw_pin(int i, double radius);
void draw_part(int part);
void draw_all_parts();
void edit_part(int part);

// --- Screens (screens.cpp) --------------------------------------------------

void show_main_help();
void show_editor_help();
void show_credits();

}  // namespace backhoe
