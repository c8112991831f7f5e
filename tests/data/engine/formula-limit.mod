# Twin of models/formula-limit, formula-limit-pool and formula-limit-inverse
# (make_pooling_models.py): gasoline from three components with its RVP at
# most 10, the limit the property formula turns into a limit on RVI. Three
# independent copies of the blend are solved at once, one per form:
#   power   - RVI = RVP^1.25 blends linearly: RVI at most 10^1.25;
#   inverse - RVI = 100/RVP blends linearly: RVI at least 10;
#   linear  - no formula (suppressed): RVP blends linearly, at most 10.
# The pools of the -pool and -inverse models have one consumer, so their
# optimum is the blend's.
# glpsol -m formula-limit.mod: power 1349.00263, inverse 1760,
# linear 1400.
set F := {"power", "inverse", "linear"};
set C := {"LTA", "HVY", "ALK"};
param rvp{C};
param cost{C};
var x{F, C} >= 0;
maximize profit: sum{f in F, c in C} (50 - cost[c]) * x[f, c];
s.t. demand{f in F}: sum{c in C} x[f, c] <= 100;
s.t. power: sum{c in C} rvp[c] ^ 1.25 * x["power", c] <= 10 ^ 1.25 * sum{c in C} x["power", c];
s.t. inverse: sum{c in C} 100 / rvp[c] * x["inverse", c] >= 100 / 10 * sum{c in C} x["inverse", c];
s.t. linear: sum{c in C} rvp[c] * x["linear", c] <= 10 * sum{c in C} x["linear", c];
solve;
for {f in F} printf "%s %.10g\n", f, sum{c in C} (50 - cost[c]) * x[f, c];
data;
param rvp := LTA 8 HVY 14 ALK 4;
param cost := LTA 40 HVY 30 ALK 45;
end;
