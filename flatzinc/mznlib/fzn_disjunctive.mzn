% Non-overlapping tasks (zero durations anywhere), taken natively.
predicate fzn_disjunctive(array [int] of var int: s, array [int] of var int: d);
