/* The small refinery of standard.mod planned over three periods, written
   from its statement (tests/data/engine/README.md, "periodic"), not from
   the tables. Rates are per day; a period's money is its length in days
   times its daily margin, less its inventory costs, and the plan maximises
   the periods' money weighted by their present-value factors.
   Crude ANS is bought (cost by period, at most max_ans a day) and distilled
   (at most cap_cdu a day, operating cost 0.5, power 0.1 per unit) into light
   naphtha 30 %, heavy naphtha 20 %, distillate 30 % and residue 20 %. Heavy
   naphtha is reformed (at most 15 a day, operating cost 1, power 2 per unit)
   into reformate 85 %. Power costs 0.05. Gasoline is a specification blend
   of light naphtha and reformate: octane at least 90 by volume (light
   naphtha's octane by period), sulphur at most 0.015 by weight (weights are
   volume x specific gravity x 0.1587). Fuel oil is 80 % residue and 20 %
   distillate. Gasoline sells at its price of the period, diesel at 80, fuel
   oil at 50. Surplus of any stream may be left.
   Diesel is stored: 100 in the tank at the start, between 50 and 400 at
   every period's end, with a closing target by period; each unit closing
   below the target costs 5, and holding costs 0.2 a unit on the mean of a
   period's opening and closing stock. Crude is stored too, up to 500, with
   target 0 and holding cost 0.1 on the mean stock. The objective gives
   back the targets' own share of the holding cost, target_share, (target_hold: the
   mean of the opening's target, 100 in the first period, and the closing
   target), a fixed charge of the plan. In the integer variant
   the crude of the second period is bought in whole units a day. In the
   grouped variant the two tanks form one group whose stock (their closing
   stocks added) is at most grp_max at a period's end, with a closing target
   grp_targ and grp_pcost for each unit below it. In the spanning variant
   the gasoline of the periods marked in_span, taken together (each period's
   daily blend times its length), has an octane of at least span_ron. In the
   recipe variant the gasoline blended is gsl_fix a day in the periods that
   fix it, and light naphtha takes one share of it in the periods marked
   in_recipe; what a period's light naphtha lies above or below that share
   of its gasoline costs xpen a unit over the period's days (without a cost,
   xpen 0, the share holds exactly). */

param n integer > 0;
set P := 1..n;
param len{P};
param pvf{P};
param cost{P};
param max_ans{P};
param cap_cdu{P};
param price_gsl{P};
param ron_ln{P};
param targ_dsl{P};
/* 1: the crude of that period is bought in whole units a day */
param whole{P} default 0;
param grouped default 0;
param grp_max{P} default 1e9;
param grp_targ{P} default 0;
param grp_pcost{P} default 0;
param in_span{P} default 0;
param span_ron default 0;
param gsl_fix{P} default -1;
param in_recipe{P} default 0;
param xpen default 0;
/* 1: print the diesel balance's marginal value of each period as well */
param show_duals default 0;

param vtw := 0.1587;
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
var fuel{P} >= 0;
var sell_fol{P} >= 0;
var close_dsl{P} >= 50, <= 400;
var short_dsl{P} >= 0;
var close_ans{P} >= 0, <= 500;
var whole_buy{P} integer >= 0;
var grp_exc{p in P} >= 0, <= grp_max[p] - grp_targ[p];
var grp_short{p in P} >= 0, <= grp_targ[p];
var share >= 0, <= 1;
var over{P} >= 0;
var under{P} >= 0;

/* the opening stock of a period: the last one's closing, or the start's */
var open_dsl{P};
var open_ans{P};
s.t. dsl_opening{p in P}: open_dsl[p] = if p = 1 then 100 else close_dsl[p - 1];
s.t. ans_opening{p in P}: open_ans[p] = if p = 1 then 0 else close_ans[p - 1];

/* the diesel targets' own holding cost (crude's target is 0) */
param target_hold := sum{p in P} pvf[p] * 0.2 * ((if p = 1 then 100 else targ_dsl[p - 1]) + targ_dsl[p]) / 2;
/* a variable fixed at it, so the objective's value counts it (a constant would be dropped) */
var target_share >= target_hold, <= target_hold;

maximize money: target_share + sum{p in P} pvf[p] * (
      len[p] * (price_gsl[p] * sell_gsl[p] + 80 * sell_dsl[p] + 50 * sell_fol[p]
                - cost[p] * buy[p] - 0.5 * cdu[p] - 1 * rfm[p] - 0.05 * power[p])
    - 5 * short_dsl[p]
    - 0.2 * (open_dsl[p] + close_dsl[p]) / 2
    - 0.1 * (open_ans[p] + close_ans[p]) / 2
    - grp_pcost[p] * grp_short[p])
  - xpen * sum{p in P: in_recipe[p] = 1} len[p] * (over[p] + under[p]);

s.t. crude{p in P}:  len[p] * cdu[p] + close_ans[p] <= len[p] * buy[p] + open_ans[p];
s.t. ln{p in P}:     mix["LN", p] <= 0.3 * cdu[p];
s.t. hn{p in P}:     rfm[p] <= 0.2 * cdu[p];
s.t. dsl{p in P}:    len[p] * (sell_dsl[p] + 0.2 * fuel[p]) + close_dsl[p] <= len[p] * 0.3 * cdu[p] + open_dsl[p];
s.t. res{p in P}:    0.8 * fuel[p] <= 0.2 * cdu[p];
s.t. rft{p in P}:    mix["RFT", p] <= 0.85 * rfm[p];
s.t. pow{p in P}:    0.1 * cdu[p] + 2 * rfm[p] <= power[p];
s.t. gsl_total{p in P}: gasoline[p] = sum{c in COMP} mix[c, p];
s.t. gsl_sold{p in P}:  sell_gsl[p] <= gasoline[p];
s.t. fol_sold{p in P}:  sell_fol[p] <= fuel[p];
s.t. octane{p in P}: ron_ln[p] * mix["LN", p] + ron_rft * mix["RFT", p] >= 90 * gasoline[p];
s.t. sulphur{p in P}: sum{c in COMP} sul[c] * spg[c] * vtw * mix[c, p]
                      <= 0.015 * sum{c in COMP} spg[c] * vtw * mix[c, p];
s.t. shortfall{p in P}: short_dsl[p] >= targ_dsl[p] - close_dsl[p];
s.t. group_stock{p in P}: close_dsl[p] + close_ans[p] = grp_targ[p] + grp_exc[p] - grp_short[p];
s.t. span_octane{i in 1..1: span_ron > 0}:
    sum{p in P: in_span[p] = 1} len[p] * (ron_ln[p] * mix["LN", p] + ron_rft * mix["RFT", p]
                                          - span_ron * gasoline[p]) >= 0;
s.t. gsl_fixed{p in P: gsl_fix[p] >= 0}: gasoline[p] = gsl_fix[p];
s.t. recipe{p in P: in_recipe[p] = 1}: mix["LN", p] - share * gsl_fix[p] = over[p] - under[p];
s.t. exact{p in P: xpen <= 0}: over[p] + under[p] = 0;
s.t. whole_units{p in P: whole[p] = 1}: buy[p] = whole_buy[p];

solve;

printf "objective %.10g\n", money;
for {p in P} {
    printf "PURCANS%d %.10g\n", p, buy[p];
    printf "SCDUANS%d %.10g\n", p, cdu[p];
    printf "SRFMHNA%d %.10g\n", p, rfm[p];
    printf "SELLGSL%d %.10g\n", p, sell_gsl[p];
    printf "SELLDSL%d %.10g\n", p, sell_dsl[p];
    printf "SELLFOL%d %.10g\n", p, sell_fol[p];
    /* the closing stock as the matrix holds it: above or below its target */
    printf "IEXCDSL%d %.10g\n", p, max(0, close_dsl[p] - targ_dsl[p]);
    printf "IDEFDSL%d %.10g\n", p, max(0, targ_dsl[p] - close_dsl[p]);
    printf "IEXCANS%d %.10g\n", p, close_ans[p];
}
for {p in P: show_duals = 1} {
    printf "DUALDSL%d %.10g\n", p, dsl[p].dual;
}
for {p in P: in_recipe[p] = 1} {
    printf "BLNAGSL%d %.10g\n", p, mix["LN", p];
    printf "BRFTGSL%d %.10g\n", p, mix["RFT", p];
    printf "SHARELNAGSL%d %.10g\n", p, share;
}
for {p in P: grouped = 1} {
    printf "IEXCSTK%d %.10g\n", p, grp_exc[p];
    printf "IDEFSTK%d %.10g\n", p, grp_short[p];
}

end;
