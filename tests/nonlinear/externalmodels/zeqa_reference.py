#!/usr/bin/env python3
"""Independent reference for the test engine's block files.

Reads a block file, evaluates its equations with Python's own arithmetic and
prints, one item a line:
  residual EQUATION VALUE             the equation's value at the point
  jacobian EQUATION VARIABLE VALUE    central differences, non-zero entries
  newton VARIABLE VALUE               the calculated variables (specification
                                      0) solved by Newton's method on the
                                      equalities, from the point
Usage: zeqa_reference.py FILE [NAME=VALUE ...]   (values override the file's)
"""
import math
import re
import sys


def read_block(path):
    variables, parameters, equations = [], {}, []
    for raw in open(path):
        words = raw.split()
        if not words or words[0].startswith('#'):
            continue
        if words[0] == 'var':
            variables.append({'name': words[1], 'value': float(words[2]), 'spec': int(words[5])})
        elif words[0] == 'param' and words[2] in ('double', 'int'):
            parameters[words[1]] = float(words[3])
        elif words[0] == 'param' and words[2] == 'bool':
            parameters[words[1]] = 1.0 if words[3] == 'true' else 0.0
        elif words[0] == 'eq':
            equations.append({'name': words[1], 'sense': words[2], 'text': raw.split(None, 3)[3].strip()})
    return variables, parameters, equations


def compile_expression(text):
    python = text.replace('^', '**')
    python = re.sub(r'\bln\(', 'math.log(', python)
    python = re.sub(r'\blg\(', 'math.log10(', python)
    python = re.sub(r'\bexp\(', 'math.exp(', python)
    python = re.sub(r'\bsqrt\(', 'math.sqrt(', python)
    return compile(python, text, 'eval')


def main():
    variables, parameters, equations = read_block(sys.argv[1])
    point = {v['name']: v['value'] for v in variables}
    for item in sys.argv[2:]:
        name, value = item.split('=')
        point[name] = float(value)
    codes = [compile_expression(e['text']) for e in equations]
    names = [v['name'] for v in variables]

    def values(at):
        scope = dict(parameters)
        scope.update(at)
        scope['math'] = math
        scope['abs'] = abs
        return [eval(c, {}, scope) for c in codes]

    def central(at, name):
        h = 1e-6 * max(1.0, abs(at[name]))
        up, down = dict(at), dict(at)
        up[name] += h
        down[name] -= h
        return [(a - b) / (2 * h) for a, b in zip(values(up), values(down))]

    residuals = values(point)
    columns = [central(point, n) for n in names]
    jacobian = [[columns[j][i] for j in range(len(names))] for i in range(len(equations))]

    unknowns = [v['name'] for v in variables if v['spec'] == 0]
    rows = [i for i, e in enumerate(equations) if e['sense'] == 'EQ']
    x = {v['name']: v['value'] for v in variables}
    x.update({k: v for k, v in point.items()})
    for _ in range(100):
        r = [values(x)[i] for i in rows]
        if max(abs(v) for v in r) < 1e-13:
            break
        cols = [central(x, n) for n in unknowns]
        a = [[cols[j][rows[i]] for j in range(len(unknowns))] for i in range(len(rows))]
        step = solve(a, r)
        for n, s in zip(unknowns, step):
            x[n] -= s
    for e, value in zip(equations, residuals):
        print('residual %s %.17g' % (e['name'], value))
    for i, e in enumerate(equations):
        for j, n in enumerate(names):
            if jacobian[i][j] != 0.0:
                print('jacobian %s %s %.17g' % (e['name'], n, jacobian[i][j]))
    for n in unknowns:
        print('newton %s %.17g' % (n, x[n]))


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for k in range(n):
        p = max(range(k, n), key=lambda i: abs(m[i][k]))
        m[k], m[p] = m[p], m[k]
        for i in range(k + 1, n):
            f = m[i][k] / m[k][k]
            for j in range(k, n + 1):
                m[i][j] -= f * m[k][j]
    x = [0.0] * n
    for k in reversed(range(n)):
        x[k] = (m[k][n] - sum(m[k][j] * x[j] for j in range(k + 1, n))) / m[k][k]
    return x


if __name__ == '__main__':
    main()
