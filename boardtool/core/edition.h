// Customer editions: the protocol list each offers, its window caption and
// its code. Edition itself is a fact of the wire (board_protocol.h): a
// version reply names it.
#pragma once

#include "board_tool.h"

namespace boardtool {

// The Selmar list is shorter at start-up than after a version reply.
enum class ProtocolList { Rovan, SelmarAtStart, Selmar };

// The edition's code in the firmware file's name: "ROXU" or "QJV".
const char* EditionCodeText(Edition edition);

// Clears up to 20 entries of ProtocolCombo, then adds the edition's entries,
// each with its position as item value.
void FillProtocolList(BoardTool& tool, ProtocolList list);

// The caption before any version reply.
void ShowStartCaption(BoardTool& tool);

// A version reply switches the tool to the edition it names: its caption,
// its code and its whole protocol list.
void SwitchEdition(BoardTool& tool, Edition edition);

}  // namespace boardtool
