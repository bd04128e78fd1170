// Airfoil coefficient functions shared by the launch vehicle and the spent parts.
#pragma once

// Lift from a 17-point table over the full circle (22.5 degree steps), no moment, drag 0.11 plus the
// host's induced drag for that lift. The two behave identically; each serves one orientation.
void VerticalLiftCoeffs(double aoa, double M, double Re, double *cl, double *cm, double *cd);
void HorizontalLiftCoeffs(double aoa, double M, double Re, double *cl, double *cm, double *cd);

// The same drag law at zero lift, for parts that only tumble (spent booster, yo-yo weight).
void VerticalDragOnlyCoeffs(double aoa, double M, double Re, double *cl, double *cm, double *cd);
void HorizontalDragOnlyCoeffs(double aoa, double M, double Re, double *cl, double *cm, double *cd);
