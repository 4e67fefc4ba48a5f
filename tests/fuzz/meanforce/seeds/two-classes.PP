small potential
0
1
5.0
0.0
10.0
AA pair
-0.500
0.250
AC pair
-0.500
0.250
AD pair
-0.500
0.250
AE pair
-0.500
0.250
AF pair
-0.500
0.250
AG pair
-0.500
0.250
AH pair
-0.500
0.250
AI pair
-0.500
0.250
AK pair
-0.500
0.250
AL pair
-0.500
0.250
AM pair
-0.500
0.250
AN pair
-0.500
0.250
AP pair
-0.500
0.250
AQ pair
-0.500
0.250
AR pair
-0.500
0.250
AS pair
-0.500
0.250
AT pair
-0.500
0.250
AV pair
-0.500
0.250
AW pair
-0.500
0.250
AY pair
-0.500
0.250
CA pair
-0.500
0.250
CC pair
-0.500
0.250
CD pair
-0.500
0.250
CE pair
-0.500
0.250
CF pair
-0.500
0.250
CG pair
-0.500
0.250
CH pair
-0.500
0.250
CI pair
-0.500
0.250
CK pair
-0.500
0.250
CL pair
-0.500
0.250
CM pair
-0.500
0.250
CN pair
-0.500
0.250
CP pair
-0.500
0.250
CQ pair
-0.500
0.250
CR pair
-0.500
0.250
CS pair
-0.500
0.250
CT pair
-0.500
0.250
CV pair
-0.500
0.250
CW pair
-0.500
0.250
CY pair
-0.500
0.250
DA pair
-0.500
0.250
DC pair
-0.500
0.250
DD pair
-0.500
0.250
DE pair
-0.500
0.250
DF pair
-0.500
0.250
DG pair
-0.500
0.250
DH pair
-0.500
0.250
DI pair
-0.500
0.250
DK pair
-0.500
0.250
DL pair
-0.500
0.250
DM pair
-0.500
0.250
DN pair
-0.500
0.250
DP pair
-0.500
0.250
DQ pair
-0.500
0.250
DR pair
-0.500
0.250
DS pair
-0.500
0.250
DT pair
-0.500
0.250
DV pair
-0.500
0.250
DW pair
-0.500
0.250
DY pair
-0.500
0.250
EA pair
-0.500
0.250
EC pair
-0.500
0.250
ED pair
-0.500
0.250
EE pair
-0.500
0.250
EF pair
-0.500
0.250
EG pair
-0.500
0.250
EH pair
-0.500
0.250
EI pair
-0.500
0.250
EK pair
-0.500
0.250
EL pair
-0.500
0.250
EM pair
-0.500
0.250
EN pair
-0.500
0.250
EP pair
-0.500
0.250
EQ pair
-0.500
0.250
ER pair
-0.500
0.250
ES pair
-0.500
0.250
ET pair
-0.500
0.250
EV pair
-0.500
0.250
EW pair
-0.500
0.250
EY pair
-0.500
0.250
FA pair
-0.500
0.250
FC pair
-0.500
0.250
FD pair
-0.500
0.250
FE pair
-0.500
0.250
FF pair
-0.500
0.250
FG pair
-0.500
0.250
FH pair
-0.500
0.250
FI pair
-0.500
0.250
FK pair
-0.500
0.250
FL pair
-0.500
0.250
FM pair
-0.500
0.250
FN pair
-0.500
0.250
FP pair
-0.500
0.250
FQ pair
-0.500
0.250
FR pair
-0.500
0.250
FS pair
-0.500
0.250
FT pair
-0.500
0.250
FV pair
-0.500
0.250
FW pair
-0.500
0.250
FY pair
-0.500
0.250
GA pair
-0.500
0.250
GC pair
-0.500
0.250
GD pair
-0.500
0.250
GE pair
-0.500
0.250
GF pair
-0.500
0.250
GG pair
-0.500
0.250
GH pair
-0.500
0.250
GI pair
-0.500
0.250
GK pair
-0.500
0.250
GL pair
-0.500
0.250
GM pair
-0.500
0.250
GN pair
-0.500
0.250
GP pair
-0.500
0.250
GQ pair
-0.500
0.250
GR pair
-0.500
0.250
GS pair
-0.500
0.250
GT pair
-0.500
0.250
GV pair
-0.500
0.250
GW pair
-0.500
0.250
GY pair
-0.500
0.250
HA pair
-0.500
0.250
HC pair
-0.500
0.250
HD pair
-0.500
0.250
HE pair
-0.500
0.250
HF pair
-0.500
0.250
HG pair
-0.500
0.250
HH pair
-0.500
0.250
HI pair
-0.500
0.250
HK pair
-0.500
0.250
HL pair
-0.500
0.250
HM pair
-0.500
0.250
HN pair
-0.500
0.250
HP pair
-0.500
0.250
HQ pair
-0.500
0.250
HR pair
-0.500
0.250
HS pair
-0.500
0.250
HT pair
-0.500
0.250
HV pair
-0.500
0.250
HW pair
-0.500
0.250
HY pair
-0.500
0.250
IA pair
-0.500
0.250
IC pair
-0.500
0.250
ID pair
-0.500
0.250
IE pair
-0.500
0.250
IF pair
-0.500
0.250
IG pair
-0.500
0.250
IH pair
-0.500
0.250
II pair
-0.500
0.250
IK pair
-0.500
0.250
IL pair
-0.500
0.250
IM pair
-0.500
0.250
IN pair
-0.500
0.250
IP pair
-0.500
0.250
IQ pair
-0.500
0.250
IR pair
-0.500
0.250
IS pair
-0.500
0.250
IT pair
-0.500
0.250
IV pair
-0.500
0.250
IW pair
-0.500
0.250
IY pair
-0.500
0.250
KA pair
-0.500
0.250
KC pair
-0.500
0.250
KD pair
-0.500
0.250
KE pair
-0.500
0.250
KF pair
-0.500
0.250
KG pair
-0.500
0.250
KH pair
-0.500
0.250
KI pair
-0.500
0.250
KK pair
-0.500
0.250
KL pair
-0.500
0.250
KM pair
-0.500
0.250
KN pair
-0.500
0.250
KP pair
-0.500
0.250
KQ pair
-0.500
0.250
KR pair
-0.500
0.250
KS pair
-0.500
0.250
KT pair
-0.500
0.250
KV pair
-0.500
0.250
KW pair
-0.500
0.250
KY pair
-0.500
0.250
LA pair
-0.500
0.250
LC pair
-0.500
0.250
LD pair
-0.500
0.250
LE pair
-0.500
0.250
LF pair
-0.500
0.250
LG pair
-0.500
0.250
LH pair
-0.500
0.250
LI pair
-0.500
0.250
LK pair
-0.500
0.250
LL pair
-0.500
0.250
LM pair
-0.500
0.250
LN pair
-0.500
0.250
LP pair
-0.500
0.250
LQ pair
-0.500
0.250
LR pair
-0.500
0.250
LS pair
-0.500
0.250
LT pair
-0.500
0.250
LV pair
-0.500
0.250
LW pair
-0.500
0.250
LY pair
-0.500
0.250
MA pair
-0.500
0.250
MC pair
-0.500
0.250
MD pair
-0.500
0.250
ME pair
-0.500
0.250
MF pair
-0.500
0.250
MG pair
-0.500
0.250
MH pair
-0.500
0.250
MI pair
-0.500
0.250
MK pair
-0.500
0.250
ML pair
-0.500
0.250
MM pair
-0.500
0.250
MN pair
-0.500
0.250
MP pair
-0.500
0.250
MQ pair
-0.500
0.250
MR pair
-0.500
0.250
MS pair
-0.500
0.250
MT pair
-0.500
0.250
MV pair
-0.500
0.250
MW pair
-0.500
0.250
MY pair
-0.500
0.250
NA pair
-0.500
0.250
NC pair
-0.500
0.250
ND pair
-0.500
0.250
NE pair
-0.500
0.250
NF pair
-0.500
0.250
NG pair
-0.500
0.250
NH pair
-0.500
0.250
NI pair
-0.500
0.250
NK pair
-0.500
0.250
NL pair
-0.500
0.250
NM pair
-0.500
0.250
NN pair
-0.500
0.250
NP pair
-0.500
0.250
NQ pair
-0.500
0.250
NR pair
-0.500
0.250
NS pair
-0.500
0.250
NT pair
-0.500
0.250
NV pair
-0.500
0.250
NW pair
-0.500
0.250
NY pair
-0.500
0.250
PA pair
-0.500
0.250
PC pair
-0.500
0.250
PD pair
-0.500
0.250
PE pair
-0.500
0.250
PF pair
-0.500
0.250
PG pair
-0.500
0.250
PH pair
-0.500
0.250
PI pair
-0.500
0.250
PK pair
-0.500
0.250
PL pair
-0.500
0.250
PM pair
-0.500
0.250
PN pair
-0.500
0.250
PP pair
-0.500
0.250
PQ pair
-0.500
0.250
PR pair
-0.500
0.250
PS pair
-0.500
0.250
PT pair
-0.500
0.250
PV pair
-0.500
0.250
PW pair
-0.500
0.250
PY pair
-0.500
0.250
QA pair
-0.500
0.250
QC pair
-0.500
0.250
QD pair
-0.500
0.250
QE pair
-0.500
0.250
QF pair
-0.500
0.250
QG pair
-0.500
0.250
QH pair
-0.500
0.250
QI pair
-0.500
0.250
QK pair
-0.500
0.250
QL pair
-0.500
0.250
QM pair
-0.500
0.250
QN pair
-0.500
0.250
QP pair
-0.500
0.250
QQ pair
-0.500
0.250
QR pair
-0.500
0.250
QS pair
-0.500
0.250
QT pair
-0.500
0.250
QV pair
-0.500
0.250
QW pair
-0.500
0.250
QY pair
-0.500
0.250
RA pair
-0.500
0.250
RC pair
-0.500
0.250
RD pair
-0.500
0.250
RE pair
-0.500
0.250
RF pair
-0.500
0.250
RG pair
-0.500
0.250
RH pair
-0.500
0.250
RI pair
-0.500
0.250
RK pair
-0.500
0.250
RL pair
-0.500
0.250
RM pair
-0.500
0.250
RN pair
-0.500
0.250
RP pair
-0.500
0.250
RQ pair
-0.500
0.250
RR pair
-0.500
0.250
RS pair
-0.500
0.250
RT pair
-0.500
0.250
RV pair
-0.500
0.250
RW pair
-0.500
0.250
RY pair
-0.500
0.250
SA pair
-0.500
0.250
SC pair
-0.500
0.250
SD pair
-0.500
0.250
SE pair
-0.500
0.250
SF pair
-0.500
0.250
SG pair
-0.500
0.250
SH pair
-0.500
0.250
SI pair
-0.500
0.250
SK pair
-0.500
0.250
SL pair
-0.500
0.250
SM pair
-0.500
0.250
SN pair
-0.500
0.250
SP pair
-0.500
0.250
SQ pair
-0.500
0.250
SR pair
-0.500
0.250
SS pair
-0.500
0.250
ST pair
-0.500
0.250
SV pair
-0.500
0.250
SW pair
-0.500
0.250
SY pair
-0.500
0.250
TA pair
-0.500
0.250
TC pair
-0.500
0.250
TD pair
-0.500
0.250
TE pair
-0.500
0.250
TF pair
-0.500
0.250
TG pair
-0.500
0.250
TH pair
-0.500
0.250
TI pair
-0.500
0.250
TK pair
-0.500
0.250
TL pair
-0.500
0.250
TM pair
-0.500
0.250
TN pair
-0.500
0.250
TP pair
-0.500
0.250
TQ pair
-0.500
0.250
TR pair
-0.500
0.250
TS pair
-0.500
0.250
TT pair
-0.500
0.250
TV pair
-0.500
0.250
TW pair
-0.500
0.250
TY pair
-0.500
0.250
VA pair
-0.500
0.250
VC pair
-0.500
0.250
VD pair
-0.500
0.250
VE pair
-0.500
0.250
VF pair
-0.500
0.250
VG pair
-0.500
0.250
VH pair
-0.500
0.250
VI pair
-0.500
0.250
VK pair
-0.500
0.250
VL pair
-0.500
0.250
VM pair
-0.500
0.250
VN pair
-0.500
0.250
VP pair
-0.500
0.250
VQ pair
-0.500
0.250
VR pair
-0.500
0.250
VS pair
-0.500
0.250
VT pair
-0.500
0.250
VV pair
-0.500
0.250
VW pair
-0.500
0.250
VY pair
-0.500
0.250
WA pair
-0.500
0.250
WC pair
-0.500
0.250
WD pair
-0.500
0.250
WE pair
-0.500
0.250
WF pair
-0.500
0.250
WG pair
-0.500
0.250
WH pair
-0.500
0.250
WI pair
-0.500
0.250
WK pair
-0.500
0.250
WL pair
-0.500
0.250
WM pair
-0.500
0.250
WN pair
-0.500
0.250
WP pair
-0.500
0.250
WQ pair
-0.500
0.250
WR pair
-0.500
0.250
WS pair
-0.500
0.250
WT pair
-0.500
0.250
WV pair
-0.500
0.250
WW pair
-0.500
0.250
WY pair
-0.500
0.250
YA pair
-0.500
0.250
YC pair
-0.500
0.250
YD pair
-0.500
0.250
YE pair
-0.500
0.250
YF pair
-0.500
0.250
YG pair
-0.500
0.250
YH pair
-0.500
0.250
YI pair
-0.500
0.250
YK pair
-0.500
0.250
YL pair
-0.500
0.250
YM pair
-0.500
0.250
YN pair
-0.500
0.250
YP pair
-0.500
0.250
YQ pair
-0.500
0.250
YR pair
-0.500
0.250
YS pair
-0.500
0.250
YT pair
-0.500
0.250
YV pair
-0.500
0.250
YW pair
-0.500
0.250
YY pair
-0.500
0.250
