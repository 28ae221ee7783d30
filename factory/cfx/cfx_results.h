#pragma once
// How a cycle's verdicts become the CFX results. The profile checks judge the cycle against the
// controller's profile; a process window, when one is in force, judges it too. A cycle succeeds
// only when every judge in force says pass; it fails when any says fail; a judge that could not
// decide (unknown, pending) makes it an error; a cycle cut short is aborted.
#include <optional>

#include "factory/cfx/cycle_facts.h"

enum class CycleOutcome { Succeeded, Failed, Error, Aborted };

CycleOutcome OutcomeOf(const CycleFacts& facts);

// ProcessingResult: UnitsProcessed.OverallResult and each ProcessedUnit.UnitResult.
const char* ProcessingResultName(CycleOutcome outcome);
// WorkResult: WorkCompleted.Result. Only a succeeded cycle is "Completed": one that could not be
// judged is "Failed" too, so no board is counted good unless the program knows it is.
const char* WorkResultName(CycleOutcome outcome);
// UnitStatus: each board's UnitPosition.Status in WorkCompleted.
const char* UnitStatusName(CycleOutcome outcome);
// TestResult of a verdict: ReflowProfilingProcessData.Result, the window's verdict.
const char* TestResultName(Verdict verdict);
