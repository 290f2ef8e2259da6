// Experimental data: measured sound pressure or impedance curves shown with
// the computed ones. A line "EXPERIMENTAL SPL" or "EXPERIMENTAL IMPEDANCE"
// starts a set. Its points are either the lines that follow, each
// "frequency value [phase]" (Hz; dB or ohms; degrees, 0 when missing), up to
// the first line that is not two or three numbers, or, when the heading names
// a file after its two words, that file's lines in the layout measuring
// programs write (FRD, ZMA): the same columns separated by blanks, tabs,
// commas or semicolons, further columns ignored, and every line that does not
// begin like a number skipped as a comment. The name is taken as typed and
// is relative to the data file's directory. At most two sets and 300 points
// together; set 1 fills the store's experimental arrays from entry 1, set 2
// follows it. A line "SEN v DB" (or "SEN v" with any other word, a plain
// factor) right after the heading, before any point, levels the set's
// values as a driver's SEN does its sound pressure.
#ifndef ZEPHON_DESCRIPTION_EXPERIMENTAL_DATA_H_
#define ZEPHON_DESCRIPTION_EXPERIMENTAL_DATA_H_

#include <string>

#include "core/description/data_lines.h"
#include "core/description/response_store.h"

namespace zephon {

// True when the cleaned line is an experimental heading.
bool IsExperimentalHeading(const std::string& cleanedLine);

// Handles the heading on the current line; directory ends in '/' or is empty.
void ReadExperimentalHeading(ReaderState& state, ResponseStore& store,
                             const std::string& directory);

// When the last line read was a set's heading and the current line is a
// SEN line: levels that set by it and returns true (an error of the line is
// reported). Otherwise returns false; a SEN further on is read as usual.
bool TakeExperimentalSen(ReaderState& state, ResponseStore& store);

// When an inline set is open: takes the current line as a point and returns
// true, or closes the set and returns false (the line is then read as usual).
bool TakeExperimentalPoint(ReaderState& state, ResponseStore& store);

// Closes an open inline set (at the end of the data).
void CloseExperimentalSet(ReaderState& state);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_EXPERIMENTAL_DATA_H_
