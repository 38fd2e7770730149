object frmMain: TForm
  Left = 189
  Top = 180
  object pnProgress: TBarGraph
    Left = 4
    Top = 4
    Width = 2
    object lbProgress: TLabel
      Left = 8
      Top = 4
      Caption = 'Progress'
    end
    object ProgressBar: TProgressBar
      Left = 8
      TabOrder = 0
    end
  end
end
