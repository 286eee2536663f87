#pragma once
// The window's client area at start-up and the chart's place in it, in pixels at 96 dots per
// inch: the window lays itself out by them, and the offscreen renderer draws the chart at the
// size it has in the window.
constexpr int WindowClientWidth = 719;
constexpr int WindowClientHeight = 796;
// The chart spans the window's width below this line.
constexpr int ChartTop = 416;

constexpr int ChartImageWidth = WindowClientWidth;
constexpr int ChartImageHeight = WindowClientHeight - ChartTop;
