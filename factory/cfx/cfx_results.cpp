/*
 * Reduces a cycle's profile verdict and window verdict to one CycleOutcome, then maps that outcome
 * to the SDK's result name for each message field.
 */
#include "factory/cfx/cfx_results.h"

CycleOutcome OutcomeOf(const CycleFacts& facts) {
  if (facts.interrupted) return CycleOutcome::Aborted;
  // With no window in force the window counts as a pass, so the profile verdict decides alone. A
  // Fail from either judge wins even when the other is undecided; Pass with an Unknown window
  // gives Error.
  const Verdict window = facts.windowVerdict.value_or(Verdict::Pass);
  if (facts.verdict == Verdict::Fail || window == Verdict::Fail) return CycleOutcome::Failed;
  if (facts.verdict == Verdict::Pass && window == Verdict::Pass) return CycleOutcome::Succeeded;
  return CycleOutcome::Error;
}

const char* ProcessingResultName(CycleOutcome outcome) {
  switch (outcome) {
    case CycleOutcome::Succeeded: return "Succeeded";
    case CycleOutcome::Failed: return "Failed";
    case CycleOutcome::Error: return "Error";
    case CycleOutcome::Aborted: return "Aborted";
  }
  return "Error";
}

const char* WorkResultName(CycleOutcome outcome) {
  switch (outcome) {
    case CycleOutcome::Succeeded: return "Completed";
    case CycleOutcome::Aborted: return "Aborted";
    default: return "Failed";
  }
}

const char* UnitStatusName(CycleOutcome outcome) { return outcome == CycleOutcome::Succeeded ? "Pass" : "Fail"; }

const char* TestResultName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return "Passed";
    case Verdict::Fail: return "Failed";
    default: return "Error";  // the window could not judge the cycle
  }
}
