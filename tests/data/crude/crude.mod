/* The two crude units of README.md ("crude-two"), written from the statement,
   with the diesel pool's sulphur and gravity fixed (pool_sul, pool_spg) and
   the pool's flows bound to bring exactly those: an LP. */

set CRUDES := {"ALT", "BHV", "CMD"};
set FEEDS := {"ALT", "BHV", "MIX"};          /* what the units charge */
set UNITS := {"CD1", "CD2"};
set CUTS := {"NAP", "KER", "DSL", "VGO", "RES"};
set VACUUM := {"VGO", "RES"};
set RUNS := {("CD1", "ALT"), ("CD1", "BHV"), ("CD2", "BHV"), ("CD2", "MIX")};

param cost {CRUDES};
param most {CRUDES};
param yield {CRUDES, CUTS};
param ker_sul {CRUDES};
param ker_spg {CRUDES};
param dsl_sul {CRUDES};
param dsl_spg {CRUDES};
param opcost {CRUDES};
param share {CRUDES} default 0;              /* of the mix */
param swing {UNITS} default 0;               /* kerosene into diesel */
param fuel {UNITS};
param steam := 0.05;
param capacity {UNITS};
param vacuum_capacity := 60;
param pool_sul;
param pool_spg;

/* A feed's yields: a crude's own, the mix's its halves', then the swing. */
param feed_yield {f in FEEDS, k in CUTS} :=
    if f = "MIX" then sum {c in CRUDES} share[c] * yield[c, k] else yield[f, k];
param unit_yield {(u, f) in RUNS, k in CUTS} :=
    if k = "KER" then (1 - swing[u]) * feed_yield[f, k]
    else if k = "DSL" then feed_yield[f, k] + swing[u] * feed_yield[f, "KER"]
    else feed_yield[f, k];
/* What a unit's diesel cut carries of sulphur and gravity per unit of
   feed: the feed's diesel and the kerosene swung into it. */
param dsl_sul_amount {(u, f) in RUNS} :=
    if f = "MIX" then sum {c in CRUDES} share[c] * (yield[c, "DSL"] * dsl_sul[c] + swing[u] * yield[c, "KER"] * ker_sul[c])
    else yield[f, "DSL"] * dsl_sul[f] + swing[u] * yield[f, "KER"] * ker_sul[f];
param dsl_spg_amount {(u, f) in RUNS} :=
    if f = "MIX" then sum {c in CRUDES} share[c] * (yield[c, "DSL"] * dsl_spg[c] + swing[u] * yield[c, "KER"] * ker_spg[c])
    else yield[f, "DSL"] * dsl_spg[f] + swing[u] * yield[f, "KER"] * ker_spg[f];
param feed_opcost {f in FEEDS} := if f = "MIX" then sum {c in CRUDES} share[c] * opcost[c] else opcost[f];

var buy {c in CRUDES} >= 0, <= most[c];
var mix >= 0;
var charge {RUNS} >= 0;
var fuel_bought >= 0;
var steam_bought >= 0;
var sell_nap >= 0;
var sell_ker >= 0, <= 20;
var sell_vgo >= 0;
var sell_res >= 0;
var blend_dsl >= 0;
var blend_ker >= 0;
var diesel >= 0;

maximize profit:
    72 * sell_nap + 92 * sell_ker + 70 * sell_vgo + 48 * sell_res + 96 * diesel
    - sum {c in CRUDES} cost[c] * buy[c] - 40 * fuel_bought - 15 * steam_bought
    - sum {(u, f) in RUNS} feed_opcost[f] * charge[u, f];

s.t. crude_balance {c in CRUDES}:
    sum {(u, c) in RUNS} charge[u, c] + share[c] * mix <= buy[c];
s.t. mix_balance: sum {(u, "MIX") in RUNS} charge[u, "MIX"] <= mix;
s.t. naphtha: sell_nap <= sum {(u, f) in RUNS} unit_yield[u, f, "NAP"] * charge[u, f];
s.t. kerosene: sell_ker + blend_ker <= sum {(u, f) in RUNS} unit_yield[u, f, "KER"] * charge[u, f];
s.t. diesel_cut: blend_dsl <= sum {(u, f) in RUNS} unit_yield[u, f, "DSL"] * charge[u, f];
s.t. gasoil: sell_vgo <= sum {(u, f) in RUNS} unit_yield[u, f, "VGO"] * charge[u, f];
s.t. residue: sell_res <= sum {(u, f) in RUNS} unit_yield[u, f, "RES"] * charge[u, f];
s.t. unit_capacity {u in UNITS}: sum {(u, f) in RUNS} charge[u, f] <= capacity[u];
s.t. vacuum_tower:
    sum {(u, f) in RUNS, k in VACUUM} unit_yield[u, f, k] * charge[u, f] <= vacuum_capacity;
s.t. fuel_use: sum {(u, f) in RUNS} fuel[u] * charge[u, f] <= fuel_bought;
s.t. steam_use: sum {(u, f) in RUNS, k in VACUUM} steam * unit_yield[u, f, k] * charge[u, f] <= steam_bought;
/* The pool's qualities are what its crudes bring (fixed, they make the
   problem an LP whose every point is consistent). */
s.t. pool_sulphur: sum {(u, f) in RUNS} dsl_sul_amount[u, f] * charge[u, f]
    = pool_sul * sum {(u, f) in RUNS} unit_yield[u, f, "DSL"] * charge[u, f];
s.t. pool_gravity: sum {(u, f) in RUNS} dsl_spg_amount[u, f] * charge[u, f]
    = pool_spg * sum {(u, f) in RUNS} unit_yield[u, f, "DSL"] * charge[u, f];
s.t. diesel_volume: diesel <= blend_dsl + blend_ker;
s.t. diesel_sulphur: pool_sul * blend_dsl + 0.15 * blend_ker <= 0.45 * (blend_dsl + blend_ker);
s.t. diesel_gravity: pool_spg * blend_dsl + 0.80 * blend_ker <= 0.86 * (blend_dsl + blend_ker);

solve;
printf "objective %.10g\n", profit;
printf {(u, f) in RUNS} "charge %s %s %.10g\n", u, f, charge[u, f];
printf "diesel %.10g dsl %.10g ker %.10g\n", diesel, blend_dsl, blend_ker;
printf "flow_sul %.10g flow_spg %.10g\n",
    (sum {(u, f) in RUNS} dsl_sul_amount[u, f] * charge[u, f])
    / max(1e-9, sum {(u, f) in RUNS} unit_yield[u, f, "DSL"] * charge[u, f]),
    (sum {(u, f) in RUNS} dsl_spg_amount[u, f] * charge[u, f])
    / max(1e-9, sum {(u, f) in RUNS} unit_yield[u, f, "DSL"] * charge[u, f]);

data;
param cost := ALT 70 BHV 58 CMD 64;
param most := ALT 60 BHV 90 CMD 40;
param yield: NAP KER DSL VGO RES :=
    ALT 0.25 0.20 0.25 0.20 0.10
    BHV 0.10 0.12 0.23 0.25 0.30
    CMD 0.18 0.17 0.25 0.22 0.18;
param ker_sul := ALT 0.05 BHV 0.30 CMD 0.12;
param ker_spg := ALT 0.79 BHV 0.81 CMD 0.80;
param dsl_sul := ALT 0.20 BHV 1.50 CMD 0.60;
param dsl_spg := ALT 0.84 BHV 0.88 CMD 0.86;
param opcost := ALT 0.5 BHV 0.6 CMD 0.55;
param share := ALT 0.5 CMD 0.5;
param swing := CD1 0.3;
param fuel := CD1 0.02 CD2 0.025;
param capacity := CD1 100 CD2 80;
end;
