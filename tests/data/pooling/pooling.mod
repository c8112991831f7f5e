# The pooling example (examples/Pooling) with the pool's make-up fixed: w is
# the share of HSA in pool POL, so its sulphur and viscosity index are known
# and the problem is an LP. scan.py solves it over a grid of w with glpsol.
param w >= 0, <= 1;
param qs := 3 * w + 1 * (1 - w);
param qv := 40 * w + 60 * (1 - w);
var p1 >= 0; # pool into GS1
var p2 >= 0; # pool into GS2
var m1 >= 0; # MSC into GS1
var m2 >= 0; # MSC into GS2
maximize profit: 9 * (p1 + m1) + 15 * (p2 + m2) - (6 * w + 16 * (1 - w)) * (p1 + p2) - 10 * (m1 + m2);
s.t. cap1: p1 + m1 <= 100;
s.t. cap2: p2 + m2 <= 200;
s.t. sul1: qs * p1 + 2 * m1 <= 2.5 * (p1 + m1);
s.t. sul2: qs * p2 + 2 * m2 <= 1.5 * (p2 + m2);
s.t. vis1: qv * p1 + 50 * m1 >= 42 * (p1 + m1);
s.t. vis2: qv * p2 + 50 * m2 >= 50 * (p2 + m2);
solve;
printf "%.6f\n", profit > "profit.txt";
end;
