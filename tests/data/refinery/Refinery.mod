/* The example refinery as a linear programme, written from the plain
   statement in README.md (not from the workbook tables of
   examples/Refinery).  One day of operation, volumes in barrels.

   Variables
     buy[s]       crude purchased                     (matrix column PURCs)
     sell[s]      product sold                        (SELLs)
     ubuy[u]      utility bought                      (PURCu)
     usell[u]     utility sold                        (SELLu)
     run[m,v]     unit throughput in operating mode v (S + m + v)
     comp[c,b]    barrels of component c in blend b   (B + c + b)
     vol[b]       barrels of specification blend b    (BVBLb)
     wgt[b]       tonnes of specification blend b     (BWBLb)
     form[f]      barrels of formula blend f          (FBLNf)

   Objective: sales + utility sales - crude purchases - utility purchases
   - operating costs of the units.

   Case changes: a case's data file gives the changed members of the
   parameters crude_cost, crude_max, cap_max, spec and yield; every member it
   does not give keeps its base value (the *0 parameters of base.dat). */

set CRUDES;                      # purchased streams
set PRODUCTS;                    # sold streams
set STREAMS;                     # every stream
set UTILS;                       # utilities
set UTIL_BUY within UTILS;
set UTIL_SELL within UTILS;
set UNITS;                       # process units with a capacity
set MODES dimen 2;               # (unit, operating mode)
set SPEC_BLENDS;                 # blended to specifications
set FORM_BLENDS;                 # blended to a fixed recipe
set QUALS;                       # blend qualities
set WQUALS within QUALS;         # qualities that blend by weight
set MIN_SPECS dimen 2;           # (quality, blend) with a minimum
set MAX_SPECS dimen 2;           # (quality, blend) with a maximum
set ALLOWED dimen 2;             # (component, specification blend)

check: CRUDES within STREAMS;
check: PRODUCTS within STREAMS;
check: SPEC_BLENDS within STREAMS;
check: FORM_BLENDS within STREAMS;
check{(m, v) in MODES}: m in UNITS;
check{(c, b) in ALLOWED}: c in STREAMS and b in SPEC_BLENDS;

/* Purchases and sales, $/bbl and bbl/day; a missing limit is no limit. */
param crude_cost0{CRUDES};
param crude_cost{s in CRUDES} default crude_cost0[s];
param crude_min{CRUDES} default 0;
param crude_max0{CRUDES} default Infinity;
param crude_max{s in CRUDES} default crude_max0[s];
/* A fixed purchase (the FIX column) replaces both limits; none by default. */
param crude_fix{CRUDES} default Infinity;
param sale_price{PRODUCTS};
param sale_min{PRODUCTS} default 0;
param sale_max{PRODUCTS} default Infinity;
param util_cost{UTIL_BUY};
param util_price{UTIL_SELL};
param util_buy_max{UTIL_BUY} default Infinity;
param util_sell_max{UTIL_SELL} default Infinity;

/* Units: feed and yields per barrel of throughput, utilities consumed per
   barrel (negative: produced), operating cost $/bbl, capacity bbl/day. */
param feed{MODES, STREAMS} default 0;
param yield0{MODES, STREAMS} default 0;
param yield{(m, v) in MODES, s in STREAMS} default yield0[m, v, s];
param util_use{MODES, UTILS} default 0;
param op_cost{MODES} default 0;
param cap_min{UNITS} default 0;
param cap_max0{UNITS} default Infinity;
param cap_max{u in UNITS} default cap_max0[u];
param mode_max{MODES} default Infinity;

/* Blending: component qualities, specifications, formula recipes. */
param qual{STREAMS, QUALS} default 0;
param spec0{QUALS, SPEC_BLENDS};
param spec{q in QUALS, b in SPEC_BLENDS} default spec0[q, b];
param scale{QUALS} default 1;
param VTW;                       # tonnes per barrel of a stream of SPG 1
param recipe{STREAMS, FORM_BLENDS} default 0;

/* The share of heavy crude in the crude slate. */
param heavy_share_max;

/* Weight factor of a component, tonnes per barrel. */
param wf{c in STREAMS} := qual[c, 'SPG'] * VTW;

var buy{s in CRUDES} >= (if crude_fix[s] < Infinity then crude_fix[s] else crude_min[s]),
                    <= (if crude_fix[s] < Infinity then crude_fix[s] else crude_max[s]);
var sell{s in PRODUCTS} >= sale_min[s], <= sale_max[s];
var ubuy{u in UTIL_BUY} >= 0, <= util_buy_max[u];
var usell{u in UTIL_SELL} >= 0, <= util_sell_max[u];
var run{(m, v) in MODES} >= 0, <= mode_max[m, v];
var comp{(c, b) in ALLOWED} >= 0;
var vol{SPEC_BLENDS} >= 0;
var wgt{SPEC_BLENDS} >= 0;
var form{FORM_BLENDS} >= 0;

maximize profit:
    sum{s in PRODUCTS} sale_price[s] * sell[s]
  + sum{u in UTIL_SELL} util_price[u] * usell[u]
  - sum{s in CRUDES} crude_cost[s] * buy[s]
  - sum{u in UTIL_BUY} util_cost[u] * ubuy[u]
  - sum{(m, v) in MODES} op_cost[m, v] * run[m, v];

/* Stream balance: what is used cannot exceed what is made; a surplus may be
   left unused. */
s.t. balance{s in STREAMS}:
    (if s in PRODUCTS then sell[s] else 0)
  + sum{(m, v) in MODES} feed[m, v, s] * run[m, v]
  + sum{(s, b) in ALLOWED} comp[s, b]
  + sum{f in FORM_BLENDS} recipe[s, f] * form[f]
  <=
    (if s in CRUDES then buy[s] else 0)
  + sum{(m, v) in MODES} yield[m, v, s] * run[m, v]
  + (if s in SPEC_BLENDS then vol[s] else 0)
  + (if s in FORM_BLENDS then form[s] else 0);

/* Utility balance: use cannot exceed production and purchase. */
s.t. utility{u in UTILS}:
    sum{(m, v) in MODES} util_use[m, v, u] * run[m, v]
  + (if u in UTIL_SELL then usell[u] else 0)
  <= (if u in UTIL_BUY then ubuy[u] else 0);

/* Unit capacities on total throughput. */
s.t. capacity{u in UNITS}:
    cap_min[u] <= sum{(u, v) in MODES} run[u, v] <= cap_max[u];

/* Blend volume and weight. */
s.t. blend_volume{b in SPEC_BLENDS}: sum{(c, b) in ALLOWED} comp[c, b] = vol[b];
s.t. blend_weight{b in SPEC_BLENDS}: sum{(c, b) in ALLOWED} wf[c] * comp[c, b] = wgt[b];

/* Specifications, in the form the results decode: for a minimum
   scale * (spec * quantity - sum quality * amount) <= 0, for a maximum the
   same left side >= 0; quantity and amount are volumes, or weights for a
   quality that blends by weight. */
s.t. spec_min{(q, b) in MIN_SPECS}:
    scale[q] * (spec[q, b] * (if q in WQUALS then wgt[b] else vol[b])
      - sum{(c, b) in ALLOWED} qual[c, q] * (if q in WQUALS then wf[c] else 1) * comp[c, b]) <= 0;
s.t. spec_max{(q, b) in MAX_SPECS}:
    scale[q] * (spec[q, b] * (if q in WQUALS then wgt[b] else vol[b])
      - sum{(c, b) in ALLOWED} qual[c, q] * (if q in WQUALS then wf[c] else 1) * comp[c, b]) >= 0;

/* Crude slate: heavy crude at most the given share of all crude. */
s.t. crude_slate:
    buy['HCR'] <= heavy_share_max * sum{s in CRUDES} buy[s];

solve;

/* The results under the names of the matrix the tables generate. */
printf "objective %.10g\n", profit;
printf{s in CRUDES} "purchase PURC%s %.10g\n", s, buy[s];
printf{u in UTIL_BUY} "purchase PURC%s %.10g\n", u, ubuy[u];
printf{s in PRODUCTS} "sale SELL%s %.10g\n", s, sell[s];
printf{u in UTIL_SELL} "sale SELL%s %.10g\n", u, usell[u];
printf{(m, v) in MODES} "throughput S%s%s %.10g\n", m, v, run[m, v];
printf{u in UNITS} "capacity CCAP%s %.10g marginal %.10g\n", u, sum{(u, v) in MODES} run[u, v],
    capacity[u].dual;
printf{(c, b) in ALLOWED} "component B%s%s %.10g\n", c, b, comp[c, b];
printf{b in SPEC_BLENDS} "blend BVBL%s %.10g\n", b, vol[b];
printf{b in SPEC_BLENDS} "blend BWBL%s %.10g\n", b, wgt[b];
printf{f in FORM_BLENDS} "blend FBLN%s %.10g\n", f, form[f];
/* Each specification: the quality recomputed from the recipe, the spec. */
printf{(q, b) in MIN_SPECS union MAX_SPECS: vol[b] > 1e-9}
    "quality %s%s%s %.10g spec %.10g\n",
    if (q, b) in MIN_SPECS then "N" else "X", q, b,
    (sum{(c, b) in ALLOWED} qual[c, q] * (if q in WQUALS then wf[c] else 1) * comp[c, b])
      / (if q in WQUALS then wgt[b] else vol[b]),
    spec[q, b];
end;
