// Customer editions: the protocol list each offers and its window caption.
#pragma once

#include "board_tool.h"

namespace boardtool {

// The Selmar list is shorter at start-up than after a version reply.
enum class ProtocolList { Rovan, SelmarAtStart, Selmar };

// Clears up to 20 entries of ProtocolCombo, then adds the edition's entries,
// each with its position as item value.
void FillProtocolList(BoardTool& tool, ProtocolList list);

// The caption before any version reply.
void ShowStartCaption(BoardTool& tool);

// A version reply switches the tool to the edition it names: its caption,
// its code and its whole protocol list.
void SwitchEdition(BoardTool& tool, bool selmar);

}  // namespace boardtool
