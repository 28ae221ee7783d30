#pragma once
// How the judged channel follows the controller's Tr through the oven and the board: two lags in
// series. The first is the oven's air, pulled towards a share of Tr's rise above the room: while
// it is below that, by the heater, quickly but no faster than the heater's power allows; while
// above, by the fan and the losses, at their own slower pace. The second is the board with its
// and the probe on it, which take up the air's temperature each at its own pace:
//   air'   = min((heatTo − air) / τheat, maxHeat·(1 − (air − room)/ceiling))
//                                                    when air < heatTo = room + gain·(Tr − room)
//          = (coolTo − air) / τcool                  when air > coolTo = room + coolGain·(Tr − room)
//          = 0                                       between (neither heater nor fan works)
//   board' = (air − board) / τboard
//   probe' = (board − probe) / τprobe
// Eight figures, fitted by least squares to recorded curves (Levenberg–Marquardt from the best of
// a few starting points).
#include <functional>
#include <string>
#include <vector>

struct LagModel {
  double heatLagSec = 5, coolLagSec = 30, boardLagSec = 20, probeLagSec = 3;
  double gain = 0.95, coolGain = 0.7;
  double maxHeatPerSec = 3;     // at room temperature; the losses take their share as the air warms:
  double heaterCeilingC = 1000;  // at this rise above the room full power only holds the air
  double roomC = 25;
};

// The channel's curve at each of `seconds` (ascending, from 0), starting at startC with the air
// as warm as the board, following tr(seconds).
std::vector<double> RunLagModel(const LagModel& model, const std::function<double(double)>& tr, double startC,
                                const std::vector<double>& seconds);

// One recorded cycle for the fit: Tr and the judged channel at each sample's time.
struct FitCurve {
  std::vector<double> seconds, tr, channel;
};

struct LagFit {
  LagModel model;
  double rmsC = 0;  // root mean square of measured − modelled over every sample
  std::vector<double> rmsPerCurve;
};

// The least-squares fit over the curves together (the same oven and board), Tr driving the model
// as it was recorded.
LagFit FitLagModel(const std::vector<FitCurve>& curves, double roomC);
