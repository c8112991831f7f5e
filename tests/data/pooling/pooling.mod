# The pooling example (examples/Pooling) with the pool's make-up fixed: w is
# the share of HSA in pool POL, so its sulphur and viscosity index are known
# and the problem is an LP. scan.py solves it over a grid of w with glpsol.
# The prices, the sulphur limits and a least flow of the pool into GS1 can
# be changed by a data file (a case of the example).
param w >= 0, <= 1;
param price1 default 9;
param price2 default 15;
param sulmax1 default 2.5;
param sulmax2 default 1.5;
param p1min default 0;
param qs := 3 * w + 1 * (1 - w);
param qv := 40 * w + 60 * (1 - w);
var p1 >= p1min; # pool into GS1
var p2 >= 0; # pool into GS2
var m1 >= 0; # MSC into GS1
var m2 >= 0; # MSC into GS2
maximize profit: price1 * (p1 + m1) + price2 * (p2 + m2) - (6 * w + 16 * (1 - w)) * (p1 + p2) - 10 * (m1 + m2);
s.t. cap1: p1 + m1 <= 100;
s.t. cap2: p2 + m2 <= 200;
s.t. sul1: qs * p1 + 2 * m1 <= sulmax1 * (p1 + m1);
s.t. sul2: qs * p2 + 2 * m2 <= sulmax2 * (p2 + m2);
s.t. vis1: qv * p1 + 50 * m1 >= 42 * (p1 + m1);
s.t. vis2: qv * p2 + 50 * m2 >= 50 * (p2 + m2);
solve;
printf "%.10f\n", profit > "profit.txt";
end;
