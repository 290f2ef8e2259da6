// The plot command: the selection screen and the graphics screen in turn,
// the chosen functions drawn against frequency (magnitudes in the upper
// panel, phases in the lower), each curve in its own colour and pattern with
// a legend at the left, and the print prompt. PlotSystemResponses itself is
// declared in shell/commands.h.
#ifndef ZEPHON_PLOT_PLOT_COMMAND_H_
#define ZEPHON_PLOT_PLOT_COMMAND_H_

#include "core/engine/design.h"
#include "tui/plot/plot_session.h"
#include "tui/ui/app.h"
#include "tui/ui/function_headings.h"

namespace zephon {

inline constexpr int kUpperPanel = 1;
inline constexpr int kLowerPanel = 2;

// Starts graphics for app.settings.plot.graphicsMode (1 to 13) and fills the
// session's layout, curve colours and mode in use. On failure the message is
// on the text screen, one key has been read, and the device is closed.
bool InitPlotGraphics(App& app, PlotSession& session);

// Counts the curve, sets its pattern (unless experimental) and colour, and
// draws its legend entry when plotLabels is on.
void DrawLegendEntry(App& app, PlotSession& session, const ExtractedSeries& series,
                     const FunctionHeadings& headings);

// Draws the series' values (upper panel) or phases (lower panel) between
// the axis limits: a polyline, or markers for an experimental set.
void DrawCurve(App& app, PlotSession& session, int panel, const ExtractedSeries& series,
               float axisMin, float axisMax);

// The line pattern (style number) of the c-th ordinary curve, c from 1.
int CurvePattern(int c);

// Command B: the selection screen and the plots until the user leaves.
void PlotSystemResponses(App& app);

}  // namespace zephon

#endif  // ZEPHON_PLOT_PLOT_COMMAND_H_
