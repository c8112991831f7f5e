/* The global periodic model of README.md: two periodic plants, two periods. */
set P := {1, 2};
param len{P}; param pvf{P}; param capN{P};
param money{p in P} := len[p] * pvf[p];

var crude{P} >= 0, <= 120;
var xN{P} >= 0;
var xS{P} >= 0;
var cN{p in P} >= 0, <= capN[p];
var cS{P} >= 0, <= 60;
var dslAN{P} >= 0;
var dslAS{P} >= 0;
var napAN{P} >= 0;
var napAS{P} >= 0;
var resN{P} >= 0;
var resS{P} >= 0;
var t{P} >= 0, <= 25;          /* diesel South to North, pipeline */
var close{P} >= 0, <= 400;     /* North's diesel stock at the end of a period */
var tND{P} >= 0;               /* diesel North to the depot, pipeline */
var dslAD{P} >= 0;             /* the depot's diesel sales */
var excD{P} >= 0, <= 250;      /* the depot's closing stock above its target 50 */
var defD{P} >= 0, <= 50;       /* ... and below it */
var closeD{P};
/* fuel oil at each plant from its residue and diesel, under one sulphur limit over both plants and periods */
var folRN{P} >= 0;
var folDN{P} >= 0;
var folRS{P} >= 0;
var folDS{P} >= 0;
var openD >= 200, <= 200;      /* the depot's opening stock (a variable, so the objective's value counts its cost) */
s.t. closeDef{p in P}: closeD[p] = 50 + excD[p] - defD[p];

maximize profit: sum{p in P} money[p] * (
    90 * dslAN[p] + 88 * dslAS[p] + 90 * dslAD[p] - 0.7 * tND[p] + 70 * (folRN[p] + folDN[p] + folRS[p] + folDS[p]) + 70 * napAN[p] + 68 * napAS[p] + 40 * resN[p] + 38 * resS[p]
    - 60 * crude[p] - 1 * xN[p] - 1.5 * xS[p] - 1.0 * cN[p] - 0.8 * cS[p] - 1.5 * t[p])
    - sum{p in P} pvf[p] * (3 * defD[p] + 0.01 * ((if p = 1 then openD else closeD[p - 1]) + closeD[p]) / 2);

s.t. shared{p in P}: xN[p] + xS[p] <= crude[p];
s.t. crudeN{p in P}: cN[p] <= xN[p];
s.t. crudeS{p in P}: cS[p] <= xS[p];
s.t. napN{p in P}: napAN[p] <= 0.3 * cN[p];
s.t. dslN{p in P}: dslAN[p] + tND[p] + folDN[p] + (close[p] - (if p = 1 then 100 else close[p - 1])) / len[p] <= 0.4 * cN[p] + t[p];
s.t. resNb{p in P}: resN[p] + folRN[p] <= 0.28 * cN[p];
s.t. napS{p in P}: napAS[p] <= 0.2 * cS[p];
s.t. dslS{p in P}: dslAS[p] + t[p] + folDS[p] <= 0.45 * cS[p];
s.t. resSb{p in P}: resS[p] + folRS[p] <= 0.33 * cS[p];
s.t. fuelSulphur: sum{p in P} len[p] * (3.0 * folRN[p] + 0.2 * folDN[p] + 2.5 * folRS[p] + 0.3 * folDS[p])
    <= 1.0 * sum{p in P} len[p] * (folRN[p] + folDN[p] + folRS[p] + folDS[p]);
s.t. dslD{p in P}: dslAD[p] + (closeD[p] - (if p = 1 then openD else closeD[p - 1])) / len[p] <= tND[p];
s.t. dslMarket{p in P}: dslAN[p] + dslAS[p] + dslAD[p] <= 50;
s.t. napMarket{p in P}: napAN[p] + napAS[p] <= 30;

/* The depot tank's targets' own share of the holding cost (the mean of the
   opening's target, the opening stock 200 in period 1, and the closing target
   50): a fixed charge of the plan, left out of the objective printed. */
param target_hold := sum{p in P} pvf[p] * 0.01 * ((if p = 1 then 200 else 50) + 50) / 2;

solve;
printf "objective %.6f\n", profit + target_hold;
printf {p in P} "period %d crude %.6f cN %.6f cS %.6f t %.6f close %.6f dslAN %.6f dslAS %.6f\n",
    p, crude[p], cN[p], cS[p], t[p], close[p], dslAN[p], dslAS[p];
printf {p in P} "period %d folRN %.6f folDN %.6f folRS %.6f folDS %.6f\n", p, folRN[p], folDN[p], folRS[p], folDS[p];
printf {p in P} "period %d tND %.6f dslAD %.6f closeD %.6f\n", p, tND[p], dslAD[p], closeD[p];
data;
param len := 1 10 2 20;
param pvf := 1 1.0 2 0.9;
param capN := 1 100 2 70;
end;
