// The handlers of the submodule lines, each called with the reader's state
// once its keyword has been recognised on the current line. Every entry they
// make records the current driver and module and goes to the head of its list.
#ifndef ZEPHON_DESCRIPTION_SUBMODULE_HANDLERS_H_
#define ZEPHON_DESCRIPTION_SUBMODULE_HANDLERS_H_

#include "core/description/data_lines.h"

namespace zephon {

// Enclosure models: SVB, SPR, ACB, SCB, IVB, IPR, ICB (keyword as typed).
void ReadBoxModel(ReaderState& state, std::string_view keyword);
void ReadHlr(ReaderState& state, char response);  // HLR 'H', SOF 'L'
void ReadMpe(ReaderState& state);
void ReadImp(ReaderState& state);
void ReadIcr(ReaderState& state);
void ReadEpd(ReaderState& state);
// FIL, BUT, BES, LKR.
void ReadFilter(ReaderState& state, std::string_view keyword);
void ReadTfn(ReaderState& state);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_SUBMODULE_HANDLERS_H_
