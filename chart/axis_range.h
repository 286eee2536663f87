#pragma once
// The one rounding of the charts' axes: a range of data widened outwards to round labels, as
// every chart of the workbench shows it (the workbench's chart and its zoomed x axis, the
// learning curve, the error by horizon, a sweep's report).
class QValueAxis;

struct AxisRange {
    double lo, hi; // the axis's ends
    double step;   // between two labels: 1, 2 or 5 times a power of ten
    int ticks;     // labels from lo to hi, both ends included
};

// lo..hi widened outwards to multiples of a round step that gives about `ticks` labels (at
// least 2). No range (lo above hi, or an end that is not finite) gives 0..1; a single value v
// gives v - 1..v + 1 (a flat line in the middle). A range that a round step cannot cover in
// under 1000 labels keeps its ends and `ticks`.
AxisRange RoundAxisRange(double lo, double hi, int ticks = 5);
// A logarithmic axis for the positive values lo..hi: widened outwards to powers of ten, one
// decade at least, and a hair beyond them so that rounding in the axis's logarithms never drops
// the label at either end; `step` is the factor 10 between labels. No positive range gives
// 0.001..1.
AxisRange RoundLogAxisRange(double lo, double hi);

// Sets the axis to RoundAxisRange(lo, hi, ticks). Every change of an axis makes the chart lay
// out every series again, so an axis that already shows that range is left alone.
void SetRoundAxisRange(QValueAxis* axis, double lo, double hi, int ticks = 5);
// An axis of counts (cycles, steps) from 0 to `hi` (at least 1): its labels are whole numbers,
// so a short range gets fewer of them (never "0 0 0 1 1 1"), at most `ticks`.
void SetCountAxisRange(QValueAxis* axis, double hi, int ticks = 5);
// An axis of errors, which are never below 0: from 0 up to the largest error `hi` (NaN or
// none above 0: up to 1).
void SetErrorAxisRange(QValueAxis* axis, double hi, int ticks = 5);
