/* The periodic example written from its statement (README.md here), not
   from the tables: rates are per day, a period's money is its length in
   days times its daily margin less its inventory costs, and the plan
   maximises the periods' money weighted by their present-value factors.
   Diesel is sold and balanced by the ton (its volume times its specific
   gravity 0.85 times 0.1587) while its tank is counted in barrels; the
   shortfall below the tank's target is counted in tons. The objective
   gives back the targets' own share of the holding cost, target_share,
   (target_hold: the mean of the opening's target, 100 in January, and the
   closing target), a fixed charge of the plan. The fuel oil pool
   goes to the fuel oil alone, so its viscosity is the
   mean of its feeds' and the pooled blend stays linear. The parameters
   price2, cap2, targ3 and cut_cost are the case changes. */

set P := 1..3;
param len{P};
param pvf{P};
param cost{P};
param max_ans{P};
param price_gsl{P};
param ron_ln{P};
param price2 default 95;
param cap2 default 60;
param targ3 default 100;
param cut_cost default 52;
/* 0: the crude of period 2 may be bought in fractions (the LP relaxation) */
param whole2 default 1;
/* above 0: the pool's viscosity held at that value in the period (the
   pooling oracle's fixed-quality problem) */
param pool_vis{P} default 0;

param cap_cdu{p in P} := if p = 2 then cap2 else 80;
param targ_dsl{p in P} := if p = 3 then targ3 else 120;
param price{p in P} := if p = 2 then price2 else price_gsl[p];

param vtw := 0.1587;
/* tons per barrel of diesel */
param wdsl := 0.85 * vtw;
set COMP := {"LN", "RFT"};
param ron_rft := 98;
param sul{COMP};
param spg{COMP};

var buy{p in P} >= 0, <= max_ans[p];
var cdu{p in P} >= 0, <= cap_cdu[p];
var rfm{P} >= 0, <= 15;
var power{P} >= 0;
var mix{COMP, P} >= 0;
var gasoline{P} >= 0;
var sell_gsl{P} >= 0;
var sell_dsl{P} >= 0;
var cut{P} >= 0, <= 10;
var pool_res{P} >= 0;
var fol_dsl{P} >= 0;
var sell_fol{P} >= 0;
var close_dsl{P} >= 50, <= 400;
var short_dsl{P} >= 0;
var close_ans{P} >= 0, <= 500;
var whole_buy integer >= 0;

var open_dsl{P};
var open_ans{P};
s.t. dsl_opening{p in P}: open_dsl[p] = if p = 1 then 100 else close_dsl[p - 1];
s.t. ans_opening{p in P}: open_ans[p] = if p = 1 then 0 else close_ans[p - 1];

/* the diesel targets' own holding cost (crude's target is 0) */
param target_hold := sum{p in P} pvf[p] * 0.2 * ((if p = 1 then 100 else targ_dsl[p - 1]) + targ_dsl[p]) / 2;
/* a variable fixed at it, so the objective's value counts it (a constant would be dropped) */
var target_share >= target_hold, <= target_hold;

maximize money: target_share + sum{p in P} pvf[p] * (
      len[p] * (price[p] * sell_gsl[p] + 590 * sell_dsl[p] + 50 * sell_fol[p]
                - cost[p] * buy[p] - cut_cost * cut[p]
                - 0.5 * cdu[p] - 1 * rfm[p] - 0.05 * power[p])
    - 40 * short_dsl[p]
    - 0.2 * (open_dsl[p] + close_dsl[p]) / 2
    - 0.1 * (open_ans[p] + close_ans[p]) / 2);

s.t. crude{p in P}:  len[p] * cdu[p] + close_ans[p] <= len[p] * buy[p] + open_ans[p];
s.t. ln{p in P}:     mix["LN", p] <= 0.3 * cdu[p];
s.t. hn{p in P}:     rfm[p] <= 0.2 * cdu[p];
s.t. dsl{p in P}:    len[p] * (sell_dsl[p] + wdsl * fol_dsl[p]) + wdsl * close_dsl[p]
                     <= len[p] * 0.3 * wdsl * cdu[p] + wdsl * open_dsl[p];
s.t. res{p in P}:    pool_res[p] <= 0.2 * cdu[p];
s.t. rft{p in P}:    mix["RFT", p] <= 0.85 * rfm[p];
s.t. pow{p in P}:    0.1 * cdu[p] + 2 * rfm[p] <= power[p];
s.t. gsl_total{p in P}: gasoline[p] = sum{c in COMP} mix[c, p];
s.t. gsl_sold{p in P}:  sell_gsl[p] <= gasoline[p];
s.t. fol_sold{p in P}:  sell_fol[p] <= pool_res[p] + cut[p] + fol_dsl[p];
s.t. octane{p in P}: ron_ln[p] * mix["LN", p] + ron_rft * mix["RFT", p] >= 90 * gasoline[p];
s.t. sulphur{p in P}: sum{c in COMP} sul[c] * spg[c] * vtw * mix[c, p]
                      <= 0.015 * sum{c in COMP} spg[c] * vtw * mix[c, p];
s.t. viscosity{p in P: pool_vis[p] <= 0}: 40 * pool_res[p] + 12 * cut[p] + 5 * fol_dsl[p]
                        <= 30 * (pool_res[p] + cut[p] + fol_dsl[p]);
s.t. pool_quality{p in P: pool_vis[p] > 0}: 40 * pool_res[p] + 12 * cut[p] = pool_vis[p] * (pool_res[p] + cut[p]);
s.t. pooled_viscosity{p in P: pool_vis[p] > 0}: pool_vis[p] * (pool_res[p] + cut[p]) + 5 * fol_dsl[p]
                        <= 30 * (pool_res[p] + cut[p] + fol_dsl[p]);
s.t. shortfall{p in P}: short_dsl[p] >= wdsl * (targ_dsl[p] - close_dsl[p]);
s.t. span_octane: sum{p in 1..2} len[p] * (ron_ln[p] * mix["LN", p] + ron_rft * mix["RFT", p]
                                           - 92 * gasoline[p]) >= 0;
s.t. whole_units{i in 1..1: whole2 = 1}: buy[2] = whole_buy;

solve;

printf "objective %.10g\n", money;
for {p in P} {
    printf "PURCANS%d %.10g\n", p, buy[p];
    printf "PURCCUT%d %.10g\n", p, cut[p];
    printf "SCDUANS%d %.10g\n", p, cdu[p];
    printf "SRFMHNA%d %.10g\n", p, rfm[p];
    printf "SPOLRES%d %.10g\n", p, pool_res[p];
    printf "SELLGSL%d %.10g\n", p, sell_gsl[p];
    printf "SELLDSL%d %.10g\n", p, sell_dsl[p];
    printf "SELLFOL%d %.10g\n", p, sell_fol[p];
    printf "OPENDSL%d %.10g\n", p, open_dsl[p];
    printf "CLOSDSL%d %.10g\n", p, close_dsl[p];
    printf "SHORTDSL%d %.10g\n", p, short_dsl[p];
    printf "OPENANS%d %.10g\n", p, open_ans[p];
    printf "CLOSANS%d %.10g\n", p, close_ans[p];
    /* the pool's viscosity: its feeds' mean (none without flow) */
    printf "QVISFPL%d %.10g\n", p,
        if pool_res[p] + cut[p] > 1e-9 then (40 * pool_res[p] + 12 * cut[p]) / (pool_res[p] + cut[p]) else 0;
}

data;
param len := 1 31 2 28 3 31;
param pvf := 1 1 2 0.99 3 0.98;
param cost := 1 40 2 42 3 41;
param max_ans := 1 100 2 100 3 90;
param price_gsl := 1 90 2 95 3 90;
param ron_ln := 1 70 2 72 3 70;
param sul := LN 0.02 RFT 0.001;
param spg := LN 0.66 RFT 0.78;
end;
