# pool-weight-kept stated again: a model kept by weight. Three crudes bought
# by weight go into a pool kept by weight; two gasolines are blended by
# volume from the pool, the first also from one crude straight, sulphur
# limited by weight, sales by weight; a pump carries at most 150 barrels of
# the pool. The pool's specific volume (barrels x VTW a ton, 1 / its
# gravity, a weight average) and its sulphur (a weight average) are fixed
# (params sv and sul), which leaves a linear problem; the pooling oracle
# scans them. The values come to ten digits from a solve's flows: the feeds
# meet them, and the blends their limits, within a relative 1e-7 (tol), so
# that a pool on an edge of its feeds' mixes or a limit met to the solver's
# tolerance stays feasible. A barrel of a stream of gravity g weighs VTW x g tons.
param sv;
param sul;
# pool-weight-kept-octane: an octane blended by volume, the pool's (ron, its
# volume average) fixed too; without data every octane is 0 and holds.
param ron default 0;
# pool-vpool-weight-kept-octane: the same pool in VPOOL, pooling at poolcost a
# ton fed.
param poolcost default 0;
# pool-weight-kept-sale: the pool also sold by volume, at sellprice a barrel
# and at most sellmax barrels.
param sellprice default 0;
param sellmax default 0;
param vtw := 0.1587;
param tol default 1e-7;

set CRUDES := {"HSA", "LSB", "MSC"};
param cost{CRUDES};
param sulphur{CRUDES};
param gravity{CRUDES};
set BLENDS := {"GS1", "GS2"};
param price{BLENDS};
param sulmax{BLENDS};
param most{BLENDS};
param octane{CRUDES} default 0;
param ronmin{BLENDS} default 0;

var feed{CRUDES} >= 0;   # tons into the pool
var pooled{BLENDS} >= 0; # the pool's barrels in each blend
var direct{BLENDS} >= 0; # MSC's barrels straight into each blend

var made{BLENDS} >= 0;   # tons of each blend
var sold >= 0, <= sellmax; # the pool's barrels sold

maximize margin: sum{b in BLENDS} price[b] * made[b] + sellprice * sold
    - sum{c in CRUDES} (cost[c] + poolcost) * feed[c] - sum{b in BLENDS} cost["MSC"] * vtw * gravity["MSC"] * direct[b];

s.t. making{b in BLENDS}: made[b] = vtw / sv * pooled[b] + vtw * gravity["MSC"] * direct[b];
s.t. weight: sum{c in CRUDES} feed[c] = sum{b in BLENDS} vtw / sv * pooled[b] + vtw / sv * sold;
s.t. volume_most: sum{c in CRUDES} feed[c] / gravity[c] <= (1 + tol) * sv * sum{c in CRUDES} feed[c];
s.t. volume_least: sum{c in CRUDES} feed[c] / gravity[c] >= (1 - tol) * sv * sum{c in CRUDES} feed[c];
s.t. sulphur_most: sum{c in CRUDES} sulphur[c] * feed[c] <= (1 + tol) * sul * sum{c in CRUDES} feed[c];
s.t. sulphur_least: sum{c in CRUDES} sulphur[c] * feed[c] >= (1 - tol) * sul * sum{c in CRUDES} feed[c];
s.t. limit{b in BLENDS}: sul * vtw / sv * pooled[b] + sulphur["MSC"] * vtw * gravity["MSC"] * direct[b]
    <= (1 + tol) * sulmax[b] * made[b];
s.t. octane_most: sum{c in CRUDES} octane[c] * feed[c] / gravity[c]
    <= (1 + tol) * ron * sum{c in CRUDES} feed[c] / gravity[c];
s.t. octane_least: sum{c in CRUDES} octane[c] * feed[c] / gravity[c]
    >= (1 - tol) * ron * sum{c in CRUDES} feed[c] / gravity[c];
s.t. octane_limit{b in BLENDS}: ron * pooled[b] + octane["MSC"] * direct[b]
    >= (1 - tol) * ronmin[b] * (pooled[b] + direct[b]);
s.t. pool_only: direct["GS2"] = 0;
s.t. pump: sum{b in BLENDS} pooled[b] <= 150;
s.t. demand{b in BLENDS}: made[b] <= most[b];

solve;
printf "objective %.10g\n", margin;

data;
param cost := HSA 40 LSB 100 MSC 70;
param sulphur := HSA 3 LSB 1 MSC 2;
param gravity := HSA 0.92 LSB 0.82 MSC 0.86;
param price := GS1 60 GS2 100;
param sulmax := GS1 2.5 GS2 1.5;
param most := GS1 15 GS2 30;
end;
