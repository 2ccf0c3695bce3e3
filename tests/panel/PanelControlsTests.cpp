/*
 * Checks which panel controls are enabled after a run ends, for combinations of worker and
 * outcome. Each case opens the controls, marks the worker as started, ends the run and compares
 * the complete state, so a single wrong flag fails it.
 */
#include "panel/PanelControls.h"

#include <gtest/gtest.h>

namespace
{
using Worker = PanelControls::Worker;

struct EndCase
{
    const char* name;
    Worker worker;
    RunOutcome outcome;
    PanelControls after;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const EndCase& end, std::ostream* os)
{
    *os << end.name;
}

class PanelControlsRunEnded : public testing::TestWithParam<EndCase>
{
};

//                        lists         rescan check  execute exit  hint
constexpr PanelControls everything{true, true, true, true, true, true, false};
// Flags one and two are the lists, the sixth is exit.
constexpr PanelControls listsAndExit{true, true, false, false, false, true, false};
constexpr PanelControls exitOnly{false, false, false, false, false, true, false};
} // namespace

// What each end of a run leaves a person to press, started from a panel with both lists filled.
TEST_P(PanelControlsRunEnded, LeavesWhatTheRunsEndAllows)
{
    // The run has to be started before it is ended, with the same worker in both calls.
    auto controls = PanelControls::opened(true);
    controls.workerStarted(GetParam().worker);

    controls.runEnded(GetParam().worker, GetParam().outcome);

    EXPECT_EQ(controls, GetParam().after);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Ends, PanelControlsRunEnded,
    testing::Values(
        EndCase{"CheckCompleted", Worker::versionCheck, RunOutcome::completed, everything},
        EndCase{"CheckReadFailed", Worker::versionCheck, RunOutcome::failed, everything},
        EndCase{"CheckNotIdentified", Worker::versionCheck, RunOutcome::identificationFailed,
                listsAndExit},
        EndCase{"UpdateDeclined", Worker::update, RunOutcome::declined, everything},
        EndCase{"UpdateCompleted", Worker::update, RunOutcome::completed, exitOnly},
        EndCase{"UpdateNothingToDo", Worker::update, RunOutcome::nothingToUpdate, exitOnly},
        EndCase{"UpdateNotIdentified", Worker::update, RunOutcome::identificationFailed, exitOnly},
        EndCase{"UpdatePlanFailed", Worker::update, RunOutcome::planFailed, exitOnly},
        EndCase{"UpdateFailed", Worker::update, RunOutcome::failed, exitOnly}),
    [](const testing::TestParamInfo<EndCase>& param) { return param.param.name; });
