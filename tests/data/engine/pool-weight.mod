# pool-weight-sulphur stated again: three crudes pooled by volume, two
# gasolines blended from the pool, the first also from one crude straight,
# sulphur limited by weight. The pool's gravity and its sulphur by weight are fixed (params
# spg and sul), which leaves a linear problem; the pooling oracle scans
# them. A pool of VPOOL costs poolcost a barrel that enters it (pooling at a
# penalty). The weight of a barrel is VTW x its gravity: VTW cancels in every
# row by weight, so it does not appear here.
param spg;
param sul;
param poolcost default 0;
param groupmax default 1e30; # at most this sulphur by weight in both blends together
param limits default 1; # 0: the blends have no sulphur limits of their own

set CRUDES := {"HSA", "LSB", "MSC"};
param cost{CRUDES};
param sulphur{CRUDES};
param gravity{CRUDES};
set BLENDS := {"GS1", "GS2"};
param price{BLENDS};
param sulmax{BLENDS};
param most{BLENDS};

var feed{CRUDES} >= 0;   # barrels into the pool
var pooled{BLENDS} >= 0; # the pool's barrels in each blend
var direct{BLENDS} >= 0; # MSC's barrels straight into each blend

maximize margin: sum{b in BLENDS} price[b] * (pooled[b] + direct[b])
    - sum{c in CRUDES} (cost[c] + poolcost) * feed[c] - sum{b in BLENDS} cost["MSC"] * direct[b];

s.t. volume: sum{c in CRUDES} feed[c] = sum{b in BLENDS} pooled[b];
s.t. weight: sum{c in CRUDES} gravity[c] * feed[c] = spg * sum{b in BLENDS} pooled[b];
s.t. sulphur_weight: sum{c in CRUDES} sulphur[c] * gravity[c] * feed[c] = sul * spg * sum{b in BLENDS} pooled[b];
s.t. limit{b in BLENDS: limits > 0}: sul * spg * pooled[b] + sulphur["MSC"] * gravity["MSC"] * direct[b]
    <= sulmax[b] * (spg * pooled[b] + gravity["MSC"] * direct[b]);
s.t. group: sum{b in BLENDS} (sul * spg * pooled[b] + sulphur["MSC"] * gravity["MSC"] * direct[b])
    <= groupmax * sum{b in BLENDS} (spg * pooled[b] + gravity["MSC"] * direct[b]);
s.t. pool_only: direct["GS2"] = 0;
s.t. demand{b in BLENDS}: pooled[b] + direct[b] <= most[b];

solve;
printf "objective %.10g\n", margin;

data;
param cost := HSA 6 LSB 16 MSC 10;
param sulphur := HSA 3 LSB 1 MSC 2;
param gravity := HSA 0.92 LSB 0.82 MSC 0.86;
param price := GS1 9 GS2 15;
param sulmax := GS1 2.5 GS2 1.5;
param most := GS1 100 GS2 200;
end;
