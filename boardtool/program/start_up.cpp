/*
 * Prepares the window on its first activation. It fills LetterTable, restarts the weight range and
 * loads the protocol list for the build edition. It then restores port.ini, relabels the
 * capacities and shows the start caption.
 */
#include "start_up.h"

#include <cmath>

#include "core/capacity_list.h"
#include "core/edition.h"
#include "core/numbers.h"
#include "core/polling.h"
#include "settings/run_state.h"

namespace boardtool {

void StartUp(BoardTool& tool) {
    for (int i = 1; i <= 26; ++i) tool.LetterTable[i] = Text(1, static_cast<char>('A' + i - 1));
    RestartWeightRange(tool);
    tool.EditionCode = BuildEditionCode;
    FillProtocolList(tool, tool.EditionCode == Edition::Rovan ? ProtocolList::Rovan : ProtocolList::SelmarAtStart);

    RestoreRunState(tool);
    RelabelCapacities(tool);
    // A calibration weight that reads as zero takes the selected capacity's text instead.
    if (std::fabs(NumericValue(tool.CalWeightEdit.text())) < NumberTolerance)
        tool.CalWeightEdit.setText(tool.CapacityCombo.selectedText());
    tool.PortCombo.select(0);

    tool.ToolVersion = BuildToolVersion;
    tool.UpgradeFolder = BuildUpgradeFolder;
    ShowStartCaption(tool);
}

}  // namespace boardtool
