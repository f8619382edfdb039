% Golomb rulers to proven optimum: the same model and labelling as the
% kernel's benchmark (marks increasing from 0, differences with their lower
% bounds, all differences different, first gap below the last, leftmost
% mark first with its smallest value), minimised on the last mark.
golomb(M, Marks, Last) :-
    length(Marks, M),
    Max is M * M,
    fd_domain(Marks, 0, Max),
    Marks = [0|_],
    increasing(Marks),
    diffs(Marks, 1, Ds),
    fd_all_different(Ds),
    Ds = [D0|_], last(Ds, DL), D0 #< DL,
    last(Marks, Last),
    fd_minimize(fd_labeling(Marks), Last).

increasing([_]).
increasing([A, B|T]) :- A #< B, increasing([B|T]).

diffs([], _, []).
diffs([X|Xs], _, Ds) :- row(X, Xs, 1, R), diffs(Xs, 1, Ds0), append(R, Ds0, Ds).

row(_, [], _, []).
row(X, [Y|Ys], K, [D|Ds]) :-
    L is K * (K + 1) // 2,
    D #= Y - X, D #>= L,
    K1 is K + 1,
    row(X, Ys, K1, Ds).

% run(M, MinMs): solves again and again until MinMs of CPU time have passed
% and prints the mean time of one solve (as the kernel's benchmark does).
run(M) :- run(M, 0).
run(M, MinMs) :-
    statistics(cpu_time, [T0, _]),
    g_assign(runs, 0),
    repeat,
        golomb(M, _, L),
        g_read(runs, R0), R is R0 + 1, g_assign(runs, R),
        statistics(cpu_time, [T1, _]),
        T1 - T0 >= MinMs,
    !,
    Ms is (T1 - T0) / R,
    format("golomb ~d length ~d runs ~d ms ~1f~n", [M, L, R, Ms]).
