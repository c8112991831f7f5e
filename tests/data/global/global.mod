/* The global example of README.md: two refineries, a depot and two markets. */
param rescost default 1;
param dslbmax default 60;
param cdusmax default 80;
/* the company's crude supply (GSUPPLY's MAX) */
param crudemax default 170;
/* 1: both plants blend fuel oil under their sulphur limits (README.md) */
param fuel default 0;
/* 1: the sulphur limits hold by weight, at the components' gravities
   (models/global-blends-weight: North's fuel oil takes its crude unit's
   residue, which is all its pool holds) */
param wt default 0;
param sgRN := if wt = 1 then 0.94 else 1;
param sgDN := if wt = 1 then 0.85 else 1;
param sgSS := if wt = 1 then 0.98 else 1;
param sgDS := if wt = 1 then 0.86 else 1;
/* 1: North buys crude outside the company's supply at 60.5, the coast takes
   at least 50 of gasoline, what the plants do not bring coming from outside at
   100 (README.md) */
param outside default 0;

set NODES := {"N", "S", "D"};
set MARKETS := {"A", "B"};
set PRODUCTS := {"GSL", "DSL"};
/* which node serves which market, and at what allocation cost */
set SERVES := {("N","A"), ("S","A"), ("S","B"), ("D","B")};
param alloc{p in PRODUCTS, (k,m) in SERVES} :=
    if m = "B" then (if k = "S" then 1.2 else 0.4)
    else if p = "GSL" then (if k = "N" then 1 else 3)
    else (if k = "N" then 1 else 2.5);
param price{p in PRODUCTS, m in MARKETS} :=
    if p = "GSL" then (if m = "A" then 95 else 97) else (if m = "A" then 90 else 92);
param maxsale{p in PRODUCTS, m in MARKETS} :=
    if p = "GSL" then (if m = "A" then 60 else 50) else (if m = "A" then 40 else dslbmax);
param minsale{p in PRODUCTS, m in MARKETS} :=
    if p = "DSL" and m = "B" then 10 else if p = "GSL" and m = "B" and outside = 1 then 50 else 0;

var crude >= 0, <= crudemax;
var crudeN >= 0;
var crudeS >= 0;
var cduN >= 0, <= 100;
var refN >= 0, <= 30;
var cduS >= 0, <= cdusmax;
var crkS >= 0, <= 45;
var sale{p in PRODUCTS, (k,m) in SERVES} >= 0;
var lpgN >= 0, <= 10;
var resN >= 0;
var napS >= 0, <= 15;
var lpgS >= 0;
var resNS >= 0, <= 30;   /* residue North to South, pipeline */
var dslND >= 0;          /* diesel North to depot, truck */
var dslSD >= 0;          /* diesel South to depot, pipeline */
var gslND >= 0;          /* gasoline North to depot, truck */
/* fuel oil: North's pooled residue and diesel, South's crude unit residue and diesel */
var folRN >= 0;
var folDN >= 0;
var folSS >= 0;
var folDS >= 0;
var crudeNx >= 0;         /* North's crude bought outside the company's supply (IPRICE) */
var gslBx >= 0;           /* the coast's gasoline from outside (ICOST) */

maximize profit:
    sum{p in PRODUCTS, (k,m) in SERVES} (price[p,m] - alloc[p,k,m]) * sale[p,k,m]
    + 40 * lpgN + 42 * resN + 70 * napS + 38 * lpgS
    - 60 * crude - 1 * crudeN - 2 * crudeS - 60.5 * crudeNx - 100 * gslBx
    - 0.8 * cduN - 1.5 * refN - 0.7 * cduS - 3 * crkS
    + 60 * (folRN + folDN + folSS + folDS)
    - (rescost + 0.5) * resNS - (0.5 + 1.5) * dslND - (0.2 + 0.5) * dslSD - (0.5 + 1.5) * gslND;

s.t. crudeShared: crudeN + crudeS <= crude;
s.t. crudeAtN: cduN <= crudeN + crudeNx;
s.t. crudeAtS: cduS <= crudeS;
s.t. napAtN: refN <= 0.25 * cduN;
s.t. gslAtN: sale["GSL","N","A"] + gslND <= 0.92 * refN;
s.t. lpgAtN: lpgN <= 0.06 * refN;
s.t. dslAtN: sale["DSL","N","A"] + dslND + folDN <= 0.35 * cduN;
s.t. resAtN: resN + resNS + folRN <= 0.38 * cduN;
s.t. napAtS: napS <= 0.18 * cduS;
s.t. resAtS: crkS + folSS <= 0.50 * cduS + resNS;
s.t. gslAtS: sale["GSL","S","A"] + sale["GSL","S","B"] <= 0.45 * crkS;
s.t. dslAtS: sale["DSL","S","A"] + sale["DSL","S","B"] + dslSD + folDS <= 0.30 * cduS + 0.40 * crkS;
s.t. lpgAtS: lpgS <= 0.10 * crkS;
s.t. gslAtD: sale["GSL","D","B"] <= gslND;
s.t. dslAtD: sale["DSL","D","B"] <= dslND + dslSD;
s.t. market{p in PRODUCTS, m in MARKETS}:
    minsale[p,m] <= sum{(k,m2) in SERVES: m2 = m} sale[p,k,m] + (if p = "GSL" and m = "B" then gslBx else 0)
    <= maxsale[p,m];
s.t. southGasoline: sale["GSL","S","A"] + sale["GSL","S","B"] <= 35;
s.t. noOutside: crudeNx + gslBx <= 1e6 * outside;
s.t. noFuel: folRN + folDN + folSS + folDS <= 1e6 * fuel;
s.t. northFuelSulphur: 2.0 * sgRN * folRN + 0.2 * sgDN * folDN <= 1.4 * (sgRN * folRN + sgDN * folDN);
s.t. southFuelSulphur: 3.5 * sgSS * folSS + 0.3 * sgDS * folDS <= 3.0 * (sgSS * folSS + sgDS * folDS);
s.t. fuelSulphur: 2.0 * sgRN * folRN + 0.2 * sgDN * folDN + 3.5 * sgSS * folSS + 0.3 * sgDS * folDS
    <= 1.5 * (sgRN * folRN + sgDN * folDN + sgSS * folSS + sgDS * folDS);

solve;
printf "objective %.6f\n", profit;
printf "crude %.6f N %.6f S %.6f\n", crude, crudeN, crudeS;
printf "cduN %.6f refN %.6f cduS %.6f crkS %.6f\n", cduN, refN, cduS, crkS;
printf "resNS %.6f dslND %.6f dslSD %.6f gslND %.6f\n", resNS, dslND, dslSD, gslND;
printf "crudeNx %.6f gslBx %.6f\n", crudeNx, gslBx;
printf "lpgN %.6f resN %.6f napS %.6f lpgS %.6f\n", lpgN, resN, napS, lpgS;
printf "folRN %.6f folDN %.6f folSS %.6f folDS %.6f\n", folRN, folDN, folSS, folDS;
printf {p in PRODUCTS, (k,m) in SERVES} "sale %s %s %s %.6f\n", p, m, k, sale[p,k,m];
end;
