#!/usr/bin/env python3
"""Independent figures for the realistic gasoline case of calc_test.

Reads the default GOST base (bases/GASOLINE-GOST.csv, code page 1251) and the two parallel
chromatograms of tests/calc/data/gasoline-two-runs.csv (UTF-8; name;time;area run 1;area run 2,
an empty area meaning the peak is absent from that run, an empty name a nameless peak), works the
whole calculation out in plain Python and prints the figures as the pages show them ("%.6g",
the grand total of the group table "%.4g"). The printed texts are the constants of
GostGasolineTest in CalcResultsTest.cpp.

Run from the repository root:  python3 tests/calc/gasoline_expected.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
GROUPS = ['', 'Парафины', 'Изопарафины', 'Ароматика', 'Нафтены', 'Олефины', 'Оксигенаты']


def read_base():
    raw = open(os.path.join(ROOT, 'bases', 'GASOLINE-GOST.csv'), 'rb').read().decode('cp1251')
    base = []
    for line in raw.split('\r\n')[1:]:
        if not line:
            continue
        f = line.split(';')
        group = 0
        for i, g in enumerate(GROUPS):
            if g.casefold() == f[3].casefold():
                group = i
        base.append(dict(name=f[0], cn=int(f[2]), group=group, rf=float(f[5]), d=float(f[6]),
                         M=float(f[8]), ron=float(f[9]), mon=float(f[10]), p=float(f[11])))
    return base


def read_runs():
    runs = [[], []]
    path = os.path.join(ROOT, 'tests', 'calc', 'data', 'gasoline-two-runs.csv')
    for line in open(path, encoding='utf-8').read().splitlines():
        name, _time, a1, a2 = line.split(';')
        for run, area in zip(runs, (a1, a2)):
            if area:
                run.append((name, float(area)))
    return runs


def main():
    base = read_base()
    runs = read_runs()

    def find(name):
        for i, c in enumerate(base):
            if c['name'].casefold() == name.casefold():
                return i
        return None

    # mass per cent of each peak in its run
    per_run = []
    for run in runs:
        peaks = [(name, find(name) if name else None, area) for name, area in run]
        weighted = [area * (base[c]['rf'] if c is not None else 1.0) for _, c, area in peaks]
        total = 0.0
        for w in weighted:
            total += w
        per_run.append([(name, c, w / total * 100) for (name, c, _), w in zip(peaks, weighted)])

    # components in order of first appearance; of each run only the first peak counts
    order = []
    for run in per_run:
        for _, c, _ in run:
            if c is not None and c not in order:
                order.append(c)
    n = float(len(runs))
    mean = {}
    known_mass = 0.0
    for c in order:
        s = 0.0
        for run in per_run:
            first = [mp for _, pc, mp in run if pc == c]
            if first:
                s += first[0]
        mean[c] = s / n
        known_mass += mean[c]
    unknown_sum = 0.0
    for run in per_run:
        u = 0.0
        for _, c, mp in run:
            if c is None:
                u += mp
        unknown_sum += u
    unknown_mass = unknown_sum / n

    vol_sum = 0.0
    mol_sum = 0.0
    for c in order:
        vol_sum += mean[c] / base[c]['d']
        mol_sum += mean[c] / base[c]['M']
    u = unknown_mass / 0.8
    vol_sum += u
    vol = {c: mean[c] / base[c]['d'] / vol_sum * 100 for c in order}
    mol = {c: mean[c] / base[c]['M'] / mol_sum * 100 for c in order}
    known_vol = 0.0
    known_mol = 0.0
    for c in order:
        known_vol += vol[c]
        known_mol += mol[c]
    unknown_vol = u / vol_sum * 100

    g6 = lambda x: '%.6g' % x
    print('components', len(order))
    print('known   vol', g6(known_vol), 'mass', g6(known_mass), 'mol', g6(known_mol))
    print('unknown vol', g6(unknown_vol), 'mass', g6(unknown_mass))
    print('all     vol', g6(unknown_vol + known_vol), 'mass', g6(unknown_mass + known_mass))
    print('grand total (%.4g): mass', '%.4g' % known_mass, 'vol', '%.4g' % known_vol, 'mol', '%.4g' % known_mol)

    for basis, values in (('mass', mean), ('vol', vol), ('mol', mol)):
        sums = []
        for g in range(1, 7):
            s = 0.0
            for c in order:
                if base[c]['group'] == g:
                    s += values[c]
            sums.append(g6(s))
        print('groups', basis, sums)

    octane = {g: [0.0, 0.0] for g in range(0, 8)}
    for c in order:
        r = mean[c] * base[c]['ron'] / 100
        m = mean[c] * base[c]['mon'] / 100
        octane[base[c]['group']][0] += r
        octane[base[c]['group']][1] += m
        octane[7][0] += r
        octane[7][1] += m
    for g in range(1, 8):
        print('octane', g, g6(octane[g][0]), g6(octane[g][1]))

    molar = dens = press = 0.0
    for c in order:
        molar += base[c]['M'] * mean[c] / 100
        dens += base[c]['d'] * mean[c] / 100 * 1000
        press += base[c]['p'] * mean[c] / 100
    print('molar mass', g6(molar), 'density', g6(dens), 'vapour pressure', g6(press))

    for name in ('Этанол', 'Бензол', 'Толуол'):
        c = find(name)
        firsts = []
        for run in per_run:
            first = [mp for _, pc, mp in run if pc == c]
            if first:
                firsts.append(first[0])
        if len(firsts) < 2:
            print('component', name, 'mean', g6(mean[c]), 'found in', len(firsts), '- - -')
            continue
        t = mean[c]
        tol = 0.1 if t <= 1.0 else 0.4 if t <= 10.0 else 1.2 if t <= 45.0 else -1.0
        disc = max(firsts) - min(firsts)
        print('component', name, 'mean', g6(t), 'found in', len(firsts), g6(disc), g6(tol),
              'Да' if tol >= disc else 'Нет')


if __name__ == '__main__':
    main()
